/*
 * Formats the trace lines and writes each one whole under the log's mutex. A sent message becomes
 * "> Notify", the code, the name in brackets and any detail. An answer becomes "< Notify", the
 * code, "->" and the result. A callback is indented four spaces as a name with its arguments in
 * brackets and an optional result. Each public method returns at once when the stream is null.
 */
#include "trace_log.h"

#include <cstdio>

#include "utf16_text.h"
#include "vtpl/host_interface.h"

namespace vtpl::host {

// Two edit codes share one name, so the trace does not tell them apart.
const char* messageName(int32_t message) {
  switch (message) {
    case kMessageCreateInstance:
      return "create instance";
    case kMessageDestroyInstance:
      return "destroy instance";
    case kMessageDeclareParameters:
      return "declare parameters";
    case kMessageCreateSharedData:
      return "create shared data";
    case kMessageDestroySharedData:
      return "destroy shared data";
    case kMessageParameterChanged:
      return "parameter changed";
    case kMessageSetUp:
      return "set up";
    case kMessageRender:
      return "render";
    case kMessageParameterEdited:
    case kMessageParameterEditedAlt:
      return "parameter edited";
    case kMessageAttach:
      return "attach control";
    case kMessageDetach:
      return "detach control";
    case kMessageDrawControl:
      return "draw control";
    default:
      return "unknown";
  }
}

std::string inQuotes(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string inQuotes(std::u16string_view text) {
  return inQuotes(toUtf8(text));
}

// A null pointer prints as null without quotes, which keeps it distinct from the text "null",
// printed as "\"null\"".
std::string inQuotes(const char* text) {
  return text == nullptr ? std::string("null") : inQuotes(std::string_view(text));
}

// Uppercase hex with no zero padding: 255 gives "0xFF". Sixteen bytes hold "0x", eight digits and
// the terminator.
std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Callers check stream_ before calling. The lock spans one whole line, so lines from two threads
// can interleave but never mix.
void TraceLog::writeLine(const std::string& line) {
  const std::lock_guard<std::mutex> guard(mutex_);
  *stream_ << line << '\n';
}

void TraceLog::messageSent(int32_t message, std::string_view detail) {
  if (stream_ == nullptr) {
    return;
  }
  std::string line = "> Notify " + std::to_string(message) + " (" + messageName(message) + ")";
  if (!detail.empty()) {
    line += ' ';
    line += detail;
  }
  writeLine(line);
}

void TraceLog::messageAnswered(int32_t message, int32_t result) {
  if (stream_ != nullptr) {
    writeLine("< Notify " + std::to_string(message) + " -> " + std::to_string(result));
  }
}

void TraceLog::callback(std::string_view name, std::string_view arguments,
                        std::string_view result) {
  if (stream_ == nullptr) {
    return;
  }
  std::string line = "    " + std::string(name) + '(' + std::string(arguments) + ')';
  // With an empty result, the arrow is left out and the line ends at the closing bracket.
  if (!result.empty()) {
    line += " -> ";
    line += result;
  }
  writeLine(line);
}

}  // namespace vtpl::host

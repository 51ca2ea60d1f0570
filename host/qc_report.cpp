/*
 * Turns the luma figures of each frame into report text and writes it to disk. `fixed` formats
 * every number, `figuresOf` turns one frame's figures (or the whole-clip figures from `summarise`)
 * into the five columns, and the CSV and JSON builders lay these out as rows or objects.
 * `writeQcReport` picks the form by the path's extension, builds the whole text first and only
 * then writes it through a `PartialFile`. The two forms differ in how they print a number that is
 * not finite: "nan" in CSV, "null" in JSON.
 */
#include "qc_report.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>

#include "file_names.h"
#include "host_error.h"
#include "partial_file.h"

namespace vtpl::host {
namespace {

constexpr int kIreDecimals = 3;
constexpr int kPercentDecimals = 4;
constexpr int kSecondsDecimals = 6;

// Fixed-point with '.' whatever the global locale; a value that rounds to zero prints without a
// sign, and a value that is not a number prints as `notFinite` (JSON has no NaN).
std::string fixed(double value, int decimals, const char* notFinite) {
  if (!std::isfinite(value)) {
    return notFinite;
  }
  // Clears values that would otherwise print as a negative zero: with 3 decimals the limit is
  // 0.0005, so -0.0004 prints as "0.000", not "-0.000".
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) {
    value = 0.0;
  }
  std::ostringstream text;
  // The classic locale keeps the decimal point a '.', even where the global locale would write
  // "12,5" and split a CSV field.
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

// The five figures every row and the summary carry, in the report's column order.
struct Figures {
  std::string minimum, maximum, average, belowZero, aboveHundred;
};

// `notFinite` is what any of the five figures prints as when it is NaN or infinite, so one frame
// can mix numbers and "nan" or "null".
Figures figuresOf(const FrameLuma& luma, const char* notFinite) {
  return {fixed(luma.minimumIre, kIreDecimals, notFinite),
          fixed(luma.maximumIre, kIreDecimals, notFinite),
          fixed(luma.averageIre, kIreDecimals, notFinite),
          fixed(luma.belowZeroPercent(), kPercentDecimals, notFinite),
          fixed(luma.aboveHundredPercent(), kPercentDecimals, notFinite)};
}

std::string csvRow(const std::string& frame, const std::string& seconds, const Figures& figures) {
  return frame + ',' + seconds + ',' + figures.minimum + ',' + figures.maximum + ',' +
         figures.average + ',' + figures.belowZero + ',' + figures.aboveHundred + '\n';
}

// Quotes, backslashes and control characters escaped; other bytes, UTF-8 included, pass through.
std::string jsonString(const std::string& text) {
  std::string quoted = "\"";
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    if (character == '"' || character == '\\') {
      quoted += '\\';
      quoted += character;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      quoted += escape;
    } else {
      quoted += character;
    }
  }
  return quoted + '"';
}

std::string jsonFigures(const Figures& figures, const std::string& indent) {
  return indent + "\"luma_min_ire\": " + figures.minimum + ",\n" + indent +
         "\"luma_max_ire\": " + figures.maximum + ",\n" + indent +
         "\"luma_avg_ire\": " + figures.average + ",\n" + indent +
         "\"below_0_ire_pct\": " + figures.belowZero + ",\n" + indent +
         "\"above_100_ire_pct\": " + figures.aboveHundred;
}

std::string jsonFrame(const FrameLuma& luma) {
  const std::string indent = "      ";
  return "    {\n" + indent + "\"frame\": " + std::to_string(luma.frame) + ",\n" + indent +
         "\"time_s\": " + fixed(luma.seconds, kSecondsDecimals, "null") + ",\n" +
         jsonFigures(figuresOf(luma, "null"), indent) + "\n    }";
}

// With no frames the summary is null. "frames_over_limit" is null when no --qc-fail limit was
// given, and otherwise the count `framesAbove` returns for that limit.
std::string jsonSummary(const QcReportHeader& header, const std::vector<FrameLuma>& frames) {
  if (frames.empty()) {
    return "null";
  }
  std::string overLimit = "null";
  if (header.failAbovePercent) {
    overLimit = std::to_string(framesAbove(frames, *header.failAbovePercent));
  }
  const std::string indent = "    ";
  return "{\n" + jsonFigures(figuresOf(summarise(frames), "null"), indent) + ",\n" + indent +
         "\"frames\": " + std::to_string(frames.size()) + ",\n" + indent +
         "\"frames_over_limit\": " + overLimit + "\n  }";
}

}  // namespace

std::string qcReportCsv(const std::vector<FrameLuma>& frames) {
  std::string text =
      "frame,time_s,luma_min_ire,luma_max_ire,luma_avg_ire,below_0_ire_pct,above_100_ire_pct\n";
  if (frames.empty()) {
    return text;
  }
  for (const FrameLuma& one : frames) {
    text += csvRow(std::to_string(one.frame), fixed(one.seconds, kSecondsDecimals, "nan"),
                   figuresOf(one, "nan"));
  }
  // The summary row is labelled "all" and leaves the time column empty, so it still has seven
  // fields.
  return text + csvRow("all", "", figuresOf(summarise(frames), "nan"));
}

std::string qcReportJson(const QcReportHeader& header, const std::vector<FrameLuma>& frames) {
  const std::string limit =
      header.failAbovePercent ? fixed(*header.failAbovePercent, kPercentDecimals, "null") : "null";
  std::string text = "{\n  \"clip\": " + jsonString(header.clip) +
                     ",\n  \"colour_space\": " + jsonString(colourSpaceName(header.colourSpace)) +
                     ",\n  \"fail_above_pct\": " + limit + ",\n  \"frames\": [";
  // A comma goes before every frame except the first, so the array has no trailing comma.
  for (size_t index = 0; index < frames.size(); ++index) {
    text += (index == 0 ? "\n" : ",\n") + jsonFrame(frames[index]);
  }
  // An empty array closes on the same line as its '[', giving "frames": [], with no blank line
  // inside.
  text += frames.empty() ? "],\n" : "\n  ],\n";
  return text + "  \"summary\": " + jsonSummary(header, frames) + "\n}\n";
}

void writeQcReport(const std::filesystem::path& path, const QcReportHeader& header,
                   const std::vector<FrameLuma>& frames) {
  // Any path that does not end in ".json" gets CSV.
  const std::string text =
      hasExtension(path, ".json") ? qcReportJson(header, frames) : qcReportCsv(frames);
  // The text goes to the partial path, and `commit` moves it under `path` only after the close
  // succeeded, so a failed write never appears under the final name.
  PartialFile partial(path);
  std::ofstream file(partial.partialPath(), std::ios::binary);
  file << text;
  file.close();
  // Closing flushes the buffer, so checking the stream after `close` also catches errors from that
  // last flush.
  if (!file) {
    throw HostError("cannot write '" + path.string() + "': " + std::strerror(errno));
  }
  partial.commit();
}

}  // namespace vtpl::host

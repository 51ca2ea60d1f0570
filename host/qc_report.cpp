#include "qc_report.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <locale>
#include <sstream>

#include "host_error.h"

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
  if (std::abs(value) < 0.5 * std::pow(10.0, -decimals)) {
    value = 0.0;
  }
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(decimals) << value;
  return text.str();
}

// The five figures every row and the summary carry, in the report's column order.
struct Figures {
  std::string minimum, maximum, average, belowZero, aboveHundred;
};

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

std::string jsonSummary(const QcReportHeader& header, const std::vector<FrameLuma>& frames) {
  if (frames.empty()) {
    return "null";
  }
  std::string overLimit = "null";
  if (header.failAbovePercent) {
    const double limit = *header.failAbovePercent;
    overLimit =
        std::to_string(std::count_if(frames.begin(), frames.end(), [limit](const FrameLuma& one) {
          return one.outOfRangePercent() > limit;
        }));
  }
  const std::string indent = "    ";
  return "{\n" + jsonFigures(figuresOf(summarise(frames), "null"), indent) + ",\n" + indent +
         "\"frames\": " + std::to_string(frames.size()) + ",\n" + indent +
         "\"frames_over_limit\": " + overLimit + "\n  }";
}

std::string colourSpaceName(int colourSpace) {
  return "Rec. " + std::to_string(colourSpace);
}

bool wantsJson(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  for (char& character : extension) {
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  }
  return extension == ".json";
}

[[noreturn]] void failWriting(const std::filesystem::path& path, int error) {
  throw HostError("cannot write the QC report " + path.string() + ": " + std::strerror(error));
}

// A new file beside `path`, created exclusively with the usual permissions (the umask applies).
int createTemporaryBeside(const std::filesystem::path& path, std::filesystem::path& temporary) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = path;
    temporary += ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const int descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0 || errno != EEXIST) {
      return descriptor;
    }
  }
  errno = EEXIST;
  return -1;
}

// 0 when all of `text` reached the disk, else the errno of the step that failed.
int writeAll(int descriptor, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t step = write(descriptor, text.data() + written, text.size() - written);
    if (step < 0 && errno == EINTR) {
      continue;
    }
    if (step < 0) {
      return errno;
    }
    written += static_cast<size_t>(step);
  }
  return fsync(descriptor) == 0 ? 0 : errno;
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
  return text + csvRow("all", "", figuresOf(summarise(frames), "nan"));
}

std::string qcReportJson(const QcReportHeader& header, const std::vector<FrameLuma>& frames) {
  const std::string limit =
      header.failAbovePercent ? fixed(*header.failAbovePercent, kPercentDecimals, "null") : "null";
  std::string text = "{\n  \"clip\": " + jsonString(header.clip) +
                     ",\n  \"colour_space\": " + jsonString(colourSpaceName(header.colourSpace)) +
                     ",\n  \"fail_above_pct\": " + limit + ",\n  \"frames\": [";
  for (size_t index = 0; index < frames.size(); ++index) {
    text += (index == 0 ? "\n" : ",\n") + jsonFrame(frames[index]);
  }
  text += frames.empty() ? "],\n" : "\n  ],\n";
  return text + "  \"summary\": " + jsonSummary(header, frames) + "\n}\n";
}

void writeQcReport(const std::filesystem::path& path, const QcReportHeader& header,
                   const std::vector<FrameLuma>& frames) {
  const std::string text = wantsJson(path) ? qcReportJson(header, frames) : qcReportCsv(frames);
  std::filesystem::path temporary;
  const int descriptor = createTemporaryBeside(path, temporary);
  if (descriptor < 0) {
    failWriting(path, errno);
  }
  int error = writeAll(descriptor, text);
  if (close(descriptor) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(temporary.c_str());
    failWriting(path, error);
  }
}

}  // namespace vtpl::host

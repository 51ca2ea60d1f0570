// The QC file read back: CSV rows and summary with fixed decimals and '.' in any locale, JSON keys
// in order with the clip's name escaped, and a write that replaces the file only when complete.
#include "qc_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host_error.h"
#include "test_files.h"

namespace vtpl::host {
namespace {

namespace fs = std::filesystem;
using waveform_test::freshFolder;
using waveform_test::parseCsv;
using waveform_test::readText;
using waveform_test::sortedNamesIn;

// The header's columns, in the order each row and the summary follow.
const char kCsvHeader[] =
    "frame,time_s,luma_min_ire,luma_max_ire,luma_avg_ire,below_0_ire_pct,above_100_ire_pct";

// Frame 0 at 0 s: black and white; frame 1 at 1/25 s: one super-white pixel in four.
std::vector<FrameLuma> twoFrames() {
  // Frame 0 is one black and one white pixel: 0, 100 and 50 IRE. Frame 1 has 109 IRE in one pixel
  // and 50 in three, giving an average of (109 + 150) / 4 = 64.75 and 25 % above 100.
  Image first{2, 1, 8, {0, 0, 0, 1, 1, 1, 1, 1}};
  Image second{
      2,
      2,
      8,
      {1.09f, 1.09f, 1.09f, 1, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1}};
  return {measureLuma(first, lumaWeightsOf(709), 0, 0.0),
          measureLuma(second, lumaWeightsOf(709), 1, 0.04)};
}

TEST(QcReport, CsvHasARowPerFrameAndASummary) {
  // The rows are the header, two frame rows and the summary. The summary spans all six pixels: (0
  // + 100 + 109 + 150) / 6 = 59.833 IRE and 1 / 6 = 16.6667 % above 100. Its frame is given as all
  // and its time is left empty.
  const auto rows = parseCsv(qcReportCsv(twoFrames()));
  ASSERT_EQ(rows.size(), 4u);
  // Times carry six decimals, IRE figures three and percentages four.
  const std::vector<std::vector<std::string>> expected = {
      {"0", "0.000000", "0.000", "100.000", "50.000", "0.0000", "0.0000"},
      {"1", "0.040000", "50.000", "109.000", "64.750", "0.0000", "25.0000"},
      {"all", "", "0.000", "109.000", "59.833", "0.0000", "16.6667"},
  };
  EXPECT_EQ(rows[0], parseCsv(kCsvHeader)[0]);
  for (size_t row = 0; row < expected.size(); ++row) {
    EXPECT_EQ(rows[row + 1], expected[row]) << "row " << row + 1;
  }
}

TEST(QcReport, CsvWithoutFramesIsItsHeaderAlone) {
  // With no frames there is no summary row either.
  EXPECT_EQ(qcReportCsv({}), std::string(kCsvHeader) + "\n");
}

// A decimal comma in the program's global locale, as a German or French user's would be.
struct DecimalComma : std::numpunct<char> {
  // Only the decimal point is overridden; the classic facet supplies the rest.
  char do_decimal_point() const override { return ','; }
};

std::string reportIn(const std::locale& locale) {
  // Installs the locale for the whole program and builds both reports. It then puts the previous
  // global locale back, so later tests are unaffected.
  const std::locale previous = std::locale::global(locale);
  const std::string text = qcReportCsv(twoFrames()) + qcReportJson({"", 709, 1.5}, twoFrames());
  std::locale::global(previous);
  return text;
}

TEST(QcReport, NumbersUseAPointWithADecimalCommaFacet) {
  // The locale takes ownership of the new facet. Equal text under both locales means neither
  // report takes its decimal point from the global locale.
  EXPECT_EQ(reportIn(std::locale(std::locale::classic(), new DecimalComma)),
            reportIn(std::locale::classic()));
}

TEST(QcReport, JsonKeysComeInOrderAndTheClipIsEscaped) {
  const std::string json = qcReportJson({"a\"b\\c\x01\xC3\xA9.mov", 2020, 20.0}, twoFrames());
  EXPECT_NE(json.find(R"("clip": "a\"b\\c\u0001)"
                      "\xC3\xA9"
                      R"(.mov")"),
            std::string::npos)
      << json;
  // frames_over_limit is 1 because frame 1's 25 % above 100 exceeds the 20 % limit and frame 0's 0
  // % does not. The summary repeats the frame count.
  const char* keys[] = {"\"clip\": ",
                        "\"colour_space\": \"Rec. 2020\"",
                        "\"fail_above_pct\": 20.0000",
                        "\"frames\": [",
                        "\"frame\": 0",
                        "\"time_s\": 0.000000",
                        "\"luma_min_ire\": 0.000",
                        "\"luma_max_ire\": 100.000",
                        "\"luma_avg_ire\": 50.000",
                        "\"below_0_ire_pct\": 0.0000",
                        "\"above_100_ire_pct\": 0.0000",
                        "\"frame\": 1",
                        "\"above_100_ire_pct\": 25.0000",
                        "\"summary\": {",
                        "\"luma_max_ire\": 109.000",
                        "\"above_100_ire_pct\": 16.6667",
                        "\"frames\": 2",
                        "\"frames_over_limit\": 1"};
  size_t position = 0;
  // Each key is searched from where the previous one was found, so the keys must appear in this
  // order. After a miss the position stays put, so the later keys are still checked.
  for (const char* key : keys) {
    const size_t found = json.find(key, position);
    EXPECT_NE(found, std::string::npos) << key << " missing or out of order in\n" << json;
    position = found == std::string::npos ? position : found;
  }
}

TEST(QcReport, JsonWithoutALimitOrFrames) {
  // With no limit, both the limit and the count of frames over it are written as null.
  const std::string noLimit = qcReportJson({"clip.mov", 709, std::nullopt}, twoFrames());
  EXPECT_NE(noLimit.find("\"fail_above_pct\": null"), std::string::npos) << noLimit;
  EXPECT_NE(noLimit.find("\"frames_over_limit\": null"), std::string::npos) << noLimit;
  // Without frames the array is empty, and the summary is null as the last key.
  const std::string empty = qcReportJson({"clip.mov", 601, 1.0}, {});
  EXPECT_NE(empty.find("\"frames\": [],"), std::string::npos) << empty;
  EXPECT_NE(empty.find("\"summary\": null\n}"), std::string::npos) << empty;
}

TEST(QcReport, TheFileNameChoosesTheFormAndAnOlderFileIsReplacedWhole) {
  const fs::path folder = freshFolder("qc_report_form");
  // A longer file already sits at the path. Reading back exactly the new report shows it was
  // replaced whole, not overwritten in place with its tail left behind.
  std::ofstream(folder / "report.JSON") << std::string(4096, 'x');
  // The extension chooses the form whatever its case: .JSON gives JSON and .csv gives CSV.
  writeQcReport(folder / "report.JSON", {"clip.mov", 709, std::nullopt}, twoFrames());
  writeQcReport(folder / "report.csv", {"clip.mov", 709, std::nullopt}, twoFrames());
  EXPECT_EQ(readText(folder / "report.JSON"),
            qcReportJson({"clip.mov", 709, std::nullopt}, twoFrames()));
  EXPECT_EQ(readText(folder / "report.csv"), qcReportCsv(twoFrames()));
  // Exactly two entries means no temporary file was left beside either report.
  EXPECT_EQ(sortedNamesIn(folder).size(), 2u);
}

TEST(QcReport, AFailedWriteIsNamedAndLeavesNothing) {
  // A missing folder fails at once; a folder at the report's path fails only at the rename, after
  // the temporary beside it was written.
  const fs::path folder = freshFolder("qc_report_failures");
  // A directory with a child sits at the report's own path, so the rename onto it cannot succeed.
  fs::create_directories(folder / "report.csv" / "inside");
  const std::pair<fs::path, std::string> cases[] = {
      {folder / "absent" / "report.csv", "No such file or directory"},
      {folder / "report.csv", "Is a directory"}};
  for (const auto& [path, reason] : cases) {
    try {
      writeQcReport(path, {}, twoFrames());
      ADD_FAILURE() << "wrote " << path;
    } catch (const HostError& error) {
      // The message must quote the path, then give the system's reason.
      EXPECT_NE(std::string(error.what()).find(path.string() + "': " + reason), std::string::npos)
          << error.what();
    }
    // After either failure the folder holds only that directory, so the temporary written for the
    // second case was removed.
    EXPECT_EQ(sortedNamesIn(folder), std::vector<std::string>{"report.csv"});
  }
  // The directory and its contents survive the failed write.
  EXPECT_TRUE(fs::is_directory(folder / "report.csv" / "inside"));
}

}  // namespace
}  // namespace vtpl::host

// Parsing of the vtpl-host command line.
#include "command_line.h"

#include <gtest/gtest.h>

namespace vtpl::host {
namespace {

// The value can follow the option, as in "--set a=1", or be joined to it with "=", as in
// "--set=b=two words". In the joined form the first "=" ends the option and the next one splits
// the key from a value that may hold spaces.
TEST(CommandLine, ReadsEveryOptionInBothForms) {
  const CommandLine line = parseCommandLine({"info", "--plugin", "/x/E.vtpl", "--trace", "--set",
                                             "a=1", "--set=b=two words", "--host-version=5300",
                                             "--host-id", "org.test", "--verbose"});
  EXPECT_EQ(line.command, "info");
  EXPECT_EQ(line.plugin, "/x/E.vtpl");
  EXPECT_TRUE(line.trace);
  EXPECT_TRUE(line.verbose);
  EXPECT_EQ(line.settings,
            (std::vector<std::pair<std::string, std::string>>{{"a", "1"}, {"b", "two words"}}));
  EXPECT_EQ(line.hostVersion, 5300);
  EXPECT_EQ(line.hostIdentifier, "org.test");
  // "--help" alone yields the help command with no command word.
  EXPECT_EQ(parseCommandLine({"--help"}).command, "help");
}

TEST(CommandLine, RenderAndDemoTakeAComparisonAndAControlPicture) {
  const CommandLine line =
      parseCommandLine({"render", "in.png", "-o", "out.png", "--compare", "b.png",
                        "--control=scope.png", "--control-size", "320x200"});
  EXPECT_EQ(line.input, "in.png");
  EXPECT_EQ(line.output, "out.png");
  EXPECT_EQ(line.comparison, "b.png");
  EXPECT_EQ(line.controlOutput, "scope.png");
  EXPECT_EQ(std::pair(line.controlWidth, line.controlHeight), std::pair(320, 200));
  // 16384 on a side is accepted, while 16385x10 is refused below.
  const CommandLine largest =
      parseCommandLine({"render", "in.png", "-o", "o.png", "--control-size=1x16384"});
  EXPECT_EQ(std::pair(largest.controlWidth, largest.controlHeight), std::pair(1, 16384));
  // Demo writes into out/demo unless told.
  EXPECT_EQ(parseCommandLine({"demo"}).output, std::filesystem::path("out") / "demo");
  const CommandLine told = parseCommandLine({"demo", "-o", "/tmp/d", "--set", "blendType=Screen",
                                             "--compare", "b.png", "--control-size", "50x30"});
  EXPECT_EQ(told.output, "/tmp/d");
  EXPECT_EQ(told.comparison, "b.png");
  EXPECT_EQ(std::pair(told.controlWidth, told.controlHeight), std::pair(50, 30));
  EXPECT_EQ(told.settings.size(), 1u);
}

// Covers no arguments, unknown commands and options, missing values, values that don't parse or
// overflow, and options given to commands that don't take them.
TEST(CommandLine, RefusesWhatItCannotUnderstand) {
  std::vector<std::vector<std::string>> cases = {
      {},
      {"draw"},
      {"info", "extra"},
      {"info", "--plugin"},
      {"info", "--set", "novalue"},
      {"info", "--set", "=1"},
      {"info", "--host-version", "56x"},
      {"info", "--host-version", "99999999999"},
      {"info", "--frobnicate"},
      {"render", "i.png"},
      // Options of other commands.
      {"demo", "extra.png"},
      {"demo", "--control", "scope.png"},
      {"info", "--compare", "b.png"},
      {"info", "--control-size", "5x5"},
      {"info", "--control", "s.png"},
      {"render", "i.png", "-o", "o.png", "--compare"},
      {"render", "i.png", "-o", "o.png", "--control"},
      // Clip options: ranges, steps and percentages out of bounds, or on other commands.
      {"render", "c.mkv"},
      {"render", "c.mkv", "-o", "o.mkv", "--frames", "5"},
      {"render", "c.mkv", "-o", "o.mkv", "--frames", ":"},
      {"render", "c.mkv", "-o", "o.mkv", "--frames", "5:5"},
      {"render", "c.mkv", "-o", "o.mkv", "--frames", "-1:5"},
      {"render", "c.mkv", "-o", "o.mkv", "--frames", "0:2147483648"},
      {"render", "c.mkv", "-o", "o.mkv", "--step", "0"},
      {"render", "c.mkv", "--qc-fail", "100.5"},
      {"render", "c.mkv", "--qc-fail", "nan"},
      {"render", "c.mkv", "--qc-fail", "5%"},
      {"soak", "--frames", "2:5"},
      {"soak", "--step", "2"},
      {"demo", "--qc", "qc.csv"},
      {"info", "--frames", "1:2"},
  };
  // Each malformed size is tried on an otherwise valid render line, so the size alone causes the
  // refusal. Signs, zero, an upper-case X, inner or trailing spaces and exponents are all refused.
  for (const std::string size :
       {"", "x", "500", "500x", "x300", "0x300", "500x0", "-5x300", "+5x30", "5x3x2", "5 x3", "5X3",
        "16385x10", "1e3x2", "99999999999x1", "5x3 "}) {
    cases.push_back({"render", "i.png", "-o", "o.png", "--control-size", size});
  }
  for (const auto& arguments : cases) {
    EXPECT_THROW(parseCommandLine(arguments), UsageError) << testing::PrintToString(arguments);
  }
}

// A clip's range and step, and the outputs a clip's render may do without.
TEST(CommandLine, RenderOfAClipTakesARangeAStepAndFigures) {
  // A clip render without -o is accepted here because it asks for a QC report.
  const CommandLine line = parseCommandLine(
      {"render", "c.mkv", "--frames", "10:20", "--step=3", "--qc", "qc.json", "--qc-fail", "0.5"});
  EXPECT_EQ(line.firstFrame, 10);
  EXPECT_EQ(line.endFrame, 20);
  EXPECT_EQ(line.step, 3);
  EXPECT_EQ(line.qcReport, "qc.json");
  EXPECT_EQ(line.qcFailAbove, 0.5);
  EXPECT_TRUE(line.output.empty());
  EXPECT_TRUE(asksForClipOptions(line));
  // A control output also stands in for -o. "7:" leaves the end open, which reads as an empty
  // optional.
  const CommandLine open =
      parseCommandLine({"render", "c.mkv", "--control", "s.mkv", "--frames", "7:"});
  EXPECT_EQ(std::pair(open.firstFrame, open.endFrame),
            std::pair(int64_t{7}, std::optional<int64_t>{}));
  EXPECT_EQ(parseCommandLine({"render", "c.mkv", "-o", "o.mkv", "--frames", ":4"}).endFrame, 4);
  // A plain picture render asks for no clip option.
  EXPECT_FALSE(asksForClipOptions(parseCommandLine({"render", "i.png", "-o", "o.png"})));
  // Soak keeps its count.
  EXPECT_EQ(parseCommandLine({"soak", "--frames", "12"}).frames, 12);
}

TEST(CommandLine, UsageNamesTheCommandsAndOptions) {
  const std::string usage = usageText();
  for (const char* text : {"demo [-o DIR]", "--compare B.png", "--control SCOPE", "--frames A:B",
                           "--qc-fail PCT", "--control-size WxH", "scopePositionTL"}) {
    EXPECT_NE(usage.find(text), std::string::npos) << text;
  }
}

// Values reach the effect as 32-bit floats: a number beyond a float's range is a usage error that
// names it, while the largest float and text values pass to the parameters.
TEST(CommandLine, RefusesSetNumbersBeyondAFloat) {
  // The largest float is about 3.4028e38. Each of these has a number beyond it, including one with
  // a leading space and one inside a comma list with a trailing space.
  for (const char* setting : {"waveformDirection=1e39", "clipStartPos=0,-3.5e38",
                              "waveformBrightness= 1e400", "scopePositionTL=1e39 ,0"}) {
    try {
      parseCommandLine({"info", "--set", setting});
      ADD_FAILURE() << setting << " was accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find("is beyond the range of a 32-bit float"),
                std::string::npos)
          << error.what();
      EXPECT_NE(std::string(error.what()).find(setting), std::string::npos) << error.what();
    }
  }
  // A number that rounds to zero, such as 1e-50, is accepted, and so are inf and non-numeric text.
  for (const char* setting :
       {"waveformDirection=3.4e38", "clipStartPos=-3.4e38,1e-50", "blendType=Screen", "x=inf"}) {
    EXPECT_NO_THROW(parseCommandLine({"info", "--set", setting})) << setting;
  }
}

}  // namespace
}  // namespace vtpl::host

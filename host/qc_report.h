// The quality-control file that `render --qc` writes: the luma figures of every frame and of the
// whole clip, as CSV, or as JSON when the path ends in ".json" (in any case).
#ifndef VTPL_HOST_QC_REPORT_H
#define VTPL_HOST_QC_REPORT_H

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "luma_statistics.h"

namespace vtpl::host {

struct QcReportHeader {
  std::string clip;                        // the clip's path as given
  int colourSpace = 709;                   // the colour space the analysis used (601, 709, 2020)
  std::optional<double> failAbovePercent;  // --qc-fail, if given
};

// The report's text in either form. Numbers use '.' whatever the locale: IRE with 3 decimals,
// percentages with 4, times with 6. With no frames, CSV is the header line alone and JSON has an
// empty "frames" array and a null "summary".
std::string qcReportCsv(const std::vector<FrameLuma>& frames);
std::string qcReportJson(const QcReportHeader& header, const std::vector<FrameLuma>& frames);

// Writes the report to `path` whole: under a hidden name beside it, renamed to `path` only when
// complete. On any failure nothing is left and HostError names the file and the reason. Also
// used after an interruption with the frames done so far.
void writeQcReport(const std::filesystem::path& path, const QcReportHeader& header,
                   const std::vector<FrameLuma>& frames);

}  // namespace vtpl::host

#endif  // VTPL_HOST_QC_REPORT_H

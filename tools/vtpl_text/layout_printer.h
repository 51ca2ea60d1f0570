// vtpl-text layout: lays a text out with the effect's own engine and prints every line, run and
// glyph, so a user can see why a label sits where it does.
#ifndef WAVEFORM_TOOLS_VTPL_TEXT_LAYOUT_PRINTER_H
#define WAVEFORM_TOOLS_VTPL_TEXT_LAYOUT_PRINTER_H

#include <cstdint>
#include <filesystem>
#include <string>

struct LayoutOptions {
  std::u16string fontName = u"DejaVuSans";  // a PostScript, full or family name
  float size = 50.0f;
  float width = 700.0f;
  uint32_t alignment = 0;  // ParagraphSettings' codes
};

// Prints the layout of `text`; returns the exit status.
int printLayout(const std::u32string& text, const LayoutOptions& options,
                const std::filesystem::path& unicodeDataFolder);

#endif  // WAVEFORM_TOOLS_VTPL_TEXT_LAYOUT_PRINTER_H

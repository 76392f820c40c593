#pragma once
#include <filesystem>
#include <string>

namespace veltora::shell {

// The indicator glossary shipped as doc/指标解释.html: every indicator of the
// six survey tables with its caption, unit, column and entry rule, built from
// the schema so it never drifts from what the editors and reports use.
std::string indicatorGlossaryHtml();

// Writes the generated help pages into `docDir`.
void writeGeneratedHelpPages(const std::filesystem::path& docDir);

} // namespace veltora::shell

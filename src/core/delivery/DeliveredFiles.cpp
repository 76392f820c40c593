/*
 * Creates doc/ and template/ first, then runs each generator in turn. The blank database is built
 * at the path AtomicFile supplies and committed only after the build returns, so a throw skips the
 * commit. The workbooks, the conf.ini copy and the help pages write straight to their targets.
 */
#include "delivery/DeliveredFiles.h"
#include "base/AtomicFile.h"
#include "db/BlankDatabase.h"
#include "shell/HelpPages.h"
#include "exchange/ExchangeConfiguration.h"
#include "search/SearchCatalogue.h"

namespace fs = std::filesystem;

namespace veltora::delivery {

void buildDeliveredFiles(const fs::path& dataDir, const fs::path& shareDir)
{
    fs::create_directories(shareDir / "doc");
    fs::create_directories(shareDir / "template");
    AtomicFile blank(shareDir / "doc" / "ccdata_blank.mdb");
    db::buildBlankDatabase(dataDir, blank.temporaryPath());
    blank.commit();
    exchange::buildConfigurationWorkbook(dataDir / "exchange" / "tables.csv", shareDir / "template" / "configuration.xlsx");
    search::buildSearchCatalogueWorkbook(dataDir / "search" / "columns.csv", shareDir / "template" / "searchConfig.xlsx");
    fs::copy_file(dataDir / "conf.ini", shareDir / "conf.ini", fs::copy_options::overwrite_existing);
    shell::writeGeneratedHelpPages(shareDir / "doc");
}

} // namespace veltora::delivery

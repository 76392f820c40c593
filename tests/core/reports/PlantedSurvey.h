#pragma once

namespace veltora::db { class Database; }

namespace veltora::test {

// Adds the edge cases of the summary tables to a survey: codes outside the
// code lists, NULL and zero capacities, band boundaries, same-named counties,
// two enterprises of one name in one county, overlapping flags, empty lsgx,
// NULL yqmc, the two organisations (one branch missing from 分公司), an
// enterprise without region code and a warehouse without enterprise.
// Every enterprise code starts with "P"; the test expectations read them.
void plantEdgeCases(db::Database& db);

} // namespace veltora::test

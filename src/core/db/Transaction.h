#pragma once

namespace veltora::db {

class Database;

// A savepoint that rolls back unless committed; nests inside an outer one.
// The outermost one rolls back with ROLLBACK, so an abandoned transaction
// never writes to the file (not even its change counter).
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool outermost_;
    bool open_ = true;
};

} // namespace veltora::db

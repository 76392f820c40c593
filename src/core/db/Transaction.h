#pragma once

namespace veltora::db {

class Database;

// A savepoint that rolls back unless committed; nests inside an outer one.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& db_;
    bool open_ = true;
};

} // namespace veltora::db

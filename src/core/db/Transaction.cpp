/*
 * Wraps a named SQLite savepoint: the constructor opens it, commit() releases it, and the
 * destructor undoes an uncommitted one, ending the whole transaction when this object began it.
 */
#include "db/Transaction.h"
#include "db/Database.h"

namespace veltora::db {

Transaction::Transaction(Database& db) : db_(db), outermost_(!db.inTransaction()) { db_.exec("SAVEPOINT veltora_tx"); }

Transaction::~Transaction()
{
    if (!open_)
        return;
    try {
        if (outermost_ && db_.inTransaction()) {
            db_.exec("ROLLBACK");
        } else if (!outermost_) {
            // Rolling back to a savepoint leaves it open, so it is released afterwards.
            db_.exec("ROLLBACK TO veltora_tx");
            db_.exec("RELEASE veltora_tx");
        }
    } catch (...) {
        // A failed rollback leaves SQLite to abandon the transaction itself.
    }
}

void Transaction::commit()
{
    db_.exec("RELEASE veltora_tx");
    open_ = false;
}

} // namespace veltora::db

/*
 * Adapts a record store to the message-table interface; a null or closed store gives no message.
 */
#include "common/zo_wdbase_message_table.h"

#include "store/wdbase.h"

bool Zo_WdbaseMessageTable::IsOpen() const { return db_ != nullptr && db_->IsOpen(); }

bool Zo_WdbaseMessageTable::SeekKey(const std::string& key) {
    return IsOpen() && db_->SelectIdx(1) && db_->Seek(key.c_str()) == 1;
}

std::string Zo_WdbaseMessageTable::ReadField(const char* name) {
    if (!IsOpen()) return "";
    return db_->Read(name, 0, 0);
}

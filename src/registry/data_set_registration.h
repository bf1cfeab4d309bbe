#pragma once
// Registering a data set in DATACTL as one step among every program sharing the table: the
// directory's record is looked for, the id chosen and the record written while DATACTL's lock is
// held, so two programs registering at once both succeed, each under an id of its own.
#include <cstdint>
#include <functional>
#include <string>

struct DataSetRegistration {
    std::string path;    // the data set's directory (a stored path, with its trailing separator)
    std::string descr;   // its description
    uint32_t absId = 0;  // its absolute id; 0: none (a record found keeps its own)
    // The id to take when no record holds it; 0 or taken: the next free id, unless `wantedOnly`.
    uint32_t wantedId = 0;
    bool wantedOnly = false;
    // Refuse a directory a live record names already (else that record is updated, keeping its id).
    bool refuseRegistered = false;
    // Run under the lock with the id chosen, before the record is written: the data set takes the
    // id as its own (its settings), so it never claims an id DATACTL gives another. False stops the
    // registration. May be empty.
    std::function<bool(uint32_t id)> claim;
};

enum class RegistrationResult {
    kUpdated,         // the directory's record, keeping its id
    kAppended,        // a new record
    kDirectoryTaken,  // refused: the directory is registered (as *id)
    kIdTaken,         // refused: the wanted id belongs to another data set
    kNotClaimed,      // `claim` said no: nothing was written
    kFailed,          // DATACTL could not be read, locked or written, or the path is unusable
};

// Registers `r`; *id is the id it is registered under (or, refused, the one that stood in the way).
RegistrationResult Zo_RegisterDataSet(const DataSetRegistration& r, uint32_t* id);

// A data id for a data set being made, taken under DATACTL's lock so that two programs making data
// sets at the same moment (in the same second of the clock) get two ids: `proposed` unless it was
// given before on this workstation or is registered, else the next one after the last given. The
// last id given is kept beside DATACTL ("DATAID.LST"). 0 when DATACTL cannot be had or the id
// cannot be recorded.
uint32_t Zo_TakeNewDataId(uint32_t proposed);

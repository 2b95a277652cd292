#pragma once

// The two address books, manufacturers and vendors, are one record with two
// spellings: the same nineteen fields and operations, a key field and
// procedures of their own. Their records hand the fields over in order and
// run the operations here.

#include "equipment/modRecordCall.h"

#include <array>
#include <QString>

namespace tandrel {

// How one book is called.
struct AddressBook {
    QString source;       // "clsVendor"
    QString keyParameter; // "@Vendorno = "
    QString add;          // "addVendor"
    QString update;
    QString remove;
    QString read;
};

// The nineteen fields of an entry in the order they are sent and read: the
// number, the name, the address, the contacts, comments, active, the token
// and the last writer.
inline constexpr int kAddressFields = 19;
using AddressFields = std::array<QString*, kAddressFields>;

// The full parameter list of the add, the change and the delete.
QString AddressParams(const AddressBook& book, const AddressFields& fields);

// Each runs one statement, database errors shown and logged. The add takes
// the new number (column 1) and token (column 2) of every row that comes
// back; the change the new token (column 1). True when the statement ran
// and, for the add and the change, its reply was read.
bool AddressAdd(const AddressBook& book, const AddressFields& fields, RecordState& state);
// A record that stands for no row sends nothing and answers false.
bool AddressSave(const AddressBook& book, const AddressFields& fields, const RecordState& state);
bool AddressDelete(const AddressBook& book, const AddressFields& fields, RecordState& state);
// Sends the number, the name and the active flag, and reads every row that
// comes back into the fields (the last one stays). True when the statement
// ran, also with no row: whether one came back is state.found.
bool AddressLoad(const AddressBook& book, const AddressFields& fields, RecordState& state);

// The four operations of an entry, for a record whose fields() hands its
// fields over in order and whose kBook says how its book is called. Each
// runs one statement and shows its database errors. Add stores a new entry
// and takes the number the database gave and the token; Save writes every
// field with the token read and takes the new one (an entry never added nor
// loaded sends nothing and answers false); Delete sends every field, the
// token among them; Load reads the entries that the number, the name and
// the active flag select, the last one staying. Load is true when the
// statement ran, also when no row came back: Found() says whether one did.
template <class Entry> class AddressBookRecord {
public:
    bool Add() { return AddressAdd(Entry::kBook, self().fields(), state_); }
    bool Save() { return AddressSave(Entry::kBook, self().fields(), state_); }
    bool Delete() { return AddressDelete(Entry::kBook, self().fields(), state_); }
    bool Load() { return AddressLoad(Entry::kBook, self().fields(), state_); }

    bool isLoaded() const { return state_.loaded; }
    bool Found() const { return state_.found; }

private:
    Entry& self() { return static_cast<Entry&>(*this); }

    RecordState state_;
};

} // namespace tandrel

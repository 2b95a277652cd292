#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace tandrel {

// What a field of a list's rows holds. Every value comes as text; a date or
// a date-time field is shown, sorted and exported as one.
enum class FieldType : std::uint8_t { Text, Date, DateTime };

// Visual Basic's "This key is already associated with an element of this
// collection".
constexpr long kErrDuplicateKey = 457;
// "Subscript out of range".
constexpr long kErrSubscript = 9;

// The ordered collection of texts that the list getters return. Items keep the
// order they were added in and are reached by 1-based position or by their
// optional key; keys are unique without regard to letter case, and adding a
// key that is already present throws TandrelError.
class TextCollection {
public:
    // How the list came to be: complete, or cut short by a failed statement
    // or fetch (the user has been told through the database message).
    enum class Status { Complete, Failed, Partial };

    // Taken by value: a list getter hands over the texts it has just made.
    void Add(QString item, QString key = {});
    void Reserve(int count);
    int Count() const { return int(items_.size()); }
    // 1-based, as the screens count.
    const QString& Item(int index) const;
    const QString& Item(const QString& key) const;
    bool Contains(const QString& key) const { return index_.contains(CaseKey{key}); }
    QString Key(int index) const;
    // Takes out the item of a key; false when no item has it.
    bool Remove(const QString& key);
    void Clear();

    const QStringList& items() const { return items_; }
    QStringList::const_iterator begin() const { return items_.cbegin(); }
    QStringList::const_iterator end() const { return items_.cend(); }

    Status status() const { return status_; }
    bool complete() const { return status_ == Status::Complete; }
    void setStatus(Status status) { status_ = status; }
    // True when the row limit stopped the list; more rows may exist.
    bool reachedLimit() const { return reachedLimit_; }
    void setReachedLimit(bool reached) { reachedLimit_ = reached; }
    // What each TAB field of the items holds, as the routine's result
    // columns say; empty when nobody said (every field is text).
    const QList<FieldType>& fieldTypes() const { return fieldTypes_; }
    void setFieldTypes(QList<FieldType> types) { fieldTypes_ = std::move(types); }

    // A key compared and hashed without regard to letter case, without
    // making a folded copy of it.
    struct CaseKey {
        QString text;
        bool operator==(const CaseKey& other) const { return text.compare(other.text, Qt::CaseInsensitive) == 0; }
    };

private:
    QStringList items_;
    QStringList keys_;
    QHash<CaseKey, int> index_;
    Status status_ = Status::Complete;
    bool reachedLimit_ = false;
    QList<FieldType> fieldTypes_;
};

size_t qHash(const TextCollection::CaseKey& key, size_t seed = 0) noexcept;

} // namespace tandrel

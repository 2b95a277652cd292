#pragma once

#include "equipment/clsPmSchedule.h"

#include <iterator>
#include <memory>
#include <QString>
#include <QStringList>
#include <vector>

namespace tandrel {

// The PM schedule of one equipment item: its entries in the order they were
// added (the order of the database's rows), each reachable by its 1-based
// position or by its optional key; keys are unique within the collection.
// The entries keep their addresses while the collection lives, whatever is
// added or removed around them; a copy holds entries of its own.
class clsColPmSchedule {
    using Entries = std::vector<std::unique_ptr<clsPMSchedule>>;

public:
    // Steps through the entries in their order.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = clsPMSchedule;
        using difference_type = std::ptrdiff_t;
        using pointer = const clsPMSchedule*;
        using reference = const clsPMSchedule&;

        const_iterator() = default;
        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        const_iterator& operator++() {
            ++at_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }

    private:
        friend class clsColPmSchedule;
        explicit const_iterator(Entries::const_iterator at) : at_(at) {}
        Entries::const_iterator at_;
    };

    clsColPmSchedule() = default;
    clsColPmSchedule(const clsColPmSchedule& other);
    clsColPmSchedule& operator=(const clsColPmSchedule& other);
    clsColPmSchedule(clsColPmSchedule&&) noexcept = default;
    clsColPmSchedule& operator=(clsColPmSchedule&&) noexcept = default;

    // A new entry of the values, under sKey unless it is empty. A key the
    // collection holds already is refused (TandrelError 457) and nothing is
    // added.
    clsPMSchedule& Add(const QString& EquipmentID, const QString& MajorlocID, const QString& InspectionDate,
                       short Frequency, const QString& InstructionType, const QString& InstructionNo,
                       short EstimatedTime, const QString& InspectionMonth, const QString& InstructionText,
                       const QString& LastUpdateDate, const QString& LastUpdateUser, const QString& sKey = {});
    // By position from 1 or by key; one the collection does not hold is
    // TandrelError 9.
    const clsPMSchedule& Item(int position) const;
    const clsPMSchedule& Item(const QString& key) const;
    int Count() const { return int(entries_.size()); }
    // Takes out the entry at a position from 1 or of a key, with its key; one
    // the collection does not hold is TandrelError 9 and nothing is removed.
    void Remove(int position);
    void Remove(const QString& key);

    const_iterator begin() const { return const_iterator(entries_.cbegin()); }
    const_iterator end() const { return const_iterator(entries_.cend()); }

private:
    Entries entries_;
    // one per entry, empty for an entry added without a key
    QStringList keys_;
};

} // namespace tandrel

#include "TextCollection.h"

#include "TandrelError.h"

namespace tandrel {

void TextCollection::Add(const QString& item, const QString& key) {
    if (!key.isEmpty()) {
        const QString folded = key.toCaseFolded();
        if (index_.contains(folded))
            throw TandrelError(kErrDuplicateKey, QStringLiteral("TextCollection.Add"),
                               QStringLiteral("This key is already associated with an element of this collection"));
        index_.insert(folded, int(items_.size()));
    }
    items_.append(item);
    keys_.append(key);
}

const QString& TextCollection::Item(int index) const {
    if (index < 1 || index > items_.size())
        throw TandrelError(kErrSubscript, QStringLiteral("TextCollection.Item"), QStringLiteral("Subscript out of range"));
    return items_.at(index - 1);
}

const QString& TextCollection::Item(const QString& key) const {
    const auto found = index_.constFind(key.toCaseFolded());
    if (found == index_.constEnd())
        throw TandrelError(kErrSubscript, QStringLiteral("TextCollection.Item"), QStringLiteral("Subscript out of range"));
    return items_.at(*found);
}

QString TextCollection::Key(int index) const {
    if (index < 1 || index > keys_.size())
        return {};
    return keys_.at(index - 1);
}

void TextCollection::Clear() {
    items_.clear();
    keys_.clear();
    index_.clear();
    status_ = Status::Complete;
    reachedLimit_ = false;
}

} // namespace tandrel

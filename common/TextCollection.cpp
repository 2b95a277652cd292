#include "TextCollection.h"

#include "TandrelError.h"

namespace tandrel {

size_t qHash(const TextCollection::CaseKey& key, size_t seed) noexcept {
    // The same folding as the case-insensitive comparison, one character at a
    // time (keys are codes: nearly always plain letters and digits).
    size_t h = seed ^ 0x9e3779b97f4a7c15ULL;
    for (QChar c : key.text)
        h = (h ^ c.toCaseFolded().unicode()) * 0x100000001b3ULL;
    return h;
}

void TextCollection::Add(QString item, QString key) {
    if (!key.isEmpty()) {
        CaseKey folded{key};
        if (index_.contains(folded))
            throw TandrelError(kErrDuplicateKey, QStringLiteral("TextCollection.Add"),
                               QStringLiteral("This key is already associated with an element of this collection"));
        index_.insert(std::move(folded), int(items_.size()));
    }
    items_.append(std::move(item));
    keys_.append(std::move(key));
}

void TextCollection::Reserve(int count) {
    items_.reserve(count);
    keys_.reserve(count);
    index_.reserve(count);
}

const QString& TextCollection::Item(int index) const {
    if (index < 1 || index > items_.size())
        throw TandrelError(kErrSubscript, QStringLiteral("TextCollection.Item"),
                           QStringLiteral("Subscript out of range"));
    return items_.at(index - 1);
}

const QString& TextCollection::Item(const QString& key) const {
    const auto found = index_.constFind(CaseKey{key});
    if (found == index_.constEnd())
        throw TandrelError(kErrSubscript, QStringLiteral("TextCollection.Item"),
                           QStringLiteral("Subscript out of range"));
    return items_.at(*found);
}

QString TextCollection::Key(int index) const {
    if (index < 1 || index > keys_.size())
        return {};
    return keys_.at(index - 1);
}

bool TextCollection::Remove(const QString& key) {
    const auto found = index_.constFind(CaseKey{key});
    if (found == index_.constEnd())
        return false;
    const int at = *found;
    items_.removeAt(at);
    keys_.removeAt(at);
    index_.clear();
    for (int i = 0; i < keys_.size(); ++i)
        if (!keys_.at(i).isEmpty())
            index_.insert(CaseKey{keys_.at(i)}, i);
    return true;
}

void TextCollection::Clear() {
    items_.clear();
    keys_.clear();
    index_.clear();
    status_ = Status::Complete;
    reachedLimit_ = false;
    fieldTypes_.clear();
}

} // namespace tandrel

#pragma once

#include "common/TextCollection.h"
#include "common/widgets/modForms.h"

#include <functional>
#include <memory>

class QPushButton;

namespace tandrel {

class StateTimer;
class VirtualList;

// A record of either level of a two-level list, as the window uses it.
class TwoLevelRecord {
public:
    virtual ~TwoLevelRecord() = default;
    virtual short& id() = 0;
    // An entry's category; a category's own id for a category.
    virtual short& category() = 0;
    virtual QString& description() = 0;
    // A category's entries; empty for an entry.
    virtual TextCollection& items() = 0;
    virtual bool Add() = 0;
    virtual bool Save() = 0;
    virtual bool Delete() = 0;
    virtual bool Load() = 0;
};

// The names and texts of one two-level list (problems, solutions) and how
// it reaches its records.
struct TwoLevelMember {
    QString formName, caption, iconKey;
    // "Problem": lstProblemCategory, cmdNewProblemCategory, ...,
    // lstProblem, cmdNewProblem, ...
    QString level;
    QString categoryFrame, categoryFrameCaption, itemFrame, itemFrameCaption;
    // The input boxes' titles.
    QString newCategoryTitle, updateCategoryTitle, newItemTitle, updateItemTitle;
    std::function<std::unique_ptr<TwoLevelRecord>()> newCategory, newItem;
    std::function<TextCollection()> categoryList;
};

// The window of a two-level list: the categories above, the entries of the
// chosen category below, each changed through an input box and written at
// once.
class frmTwoLevelList : public ChildForm {
    Q_OBJECT
public:
    frmTwoLevelList(TwoLevelMember member, QWidget* parent = nullptr);
    ~frmTwoLevelList() override;

    void Form_Load() override;
    void Form_Unload() override;
    void Form_Activate() override;

    // The commands.
    void Reload();
    void NewCategory();
    void UpdateCategory();
    void DeleteCategory();
    void NewItem();
    void UpdateItem();
    void DeleteItem();
    void SelectCategory();
    void SelectItem();

    VirtualList* categoryList() const { return lstCategory_; }
    VirtualList* itemList() const { return lstItem_; }
    QPushButton* button(const QString& name) const;
    StateTimer* stateTimer() const { return timer_; }
    const TextCollection& categories() const { return categories_; }
    TwoLevelRecord* currentCategory() const { return category_.get(); }
    TwoLevelRecord* currentItem() const { return item_.get(); }

private:
    // The command's own button's object, however the command was started.
    bool allowed(QPushButton* button) const;
    // The entries of the current category; none without one.
    TextCollection* items() const { return category_ ? &category_->items() : nullptr; }
    int itemCount() const { return items() ? items()->Count() : 0; }
    void showItems();
    void refill(VirtualList* list, int count);
    void letEventsRun();
    void buildTimer();

    TwoLevelMember member_;
    TextCollection categories_;
    std::unique_ptr<TwoLevelRecord> category_;
    std::unique_ptr<TwoLevelRecord> item_;
    int categoryLoaded_ = -1;
    int itemLoaded_ = -1;
    VirtualList* lstCategory_ = nullptr;
    VirtualList* lstItem_ = nullptr;
    QPushButton *cmdNewCategory_ = nullptr, *cmdUpdateCategory_ = nullptr, *cmdDeleteCategory_ = nullptr;
    QPushButton *cmdNewItem_ = nullptr, *cmdUpdateItem_ = nullptr, *cmdDeleteItem_ = nullptr;
    QPushButton* cmdClose_ = nullptr;
    StateTimer* timer_ = nullptr;
};

// "Problems": problem categories and their problems.
class frmProblem : public frmTwoLevelList {
    Q_OBJECT
public:
    explicit frmProblem(QWidget* parent = nullptr);
    static inline const QString kFormName = QStringLiteral("frmProblem");
};

// "Solutions": solution categories and their solutions.
class frmSolution : public frmTwoLevelList {
    Q_OBJECT
public:
    explicit frmSolution(QWidget* parent = nullptr);
    static inline const QString kFormName = QStringLiteral("frmSolution");
};

} // namespace tandrel

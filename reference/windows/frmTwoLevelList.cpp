/*
 * Runs a window with categories on top and the items of the chosen category below, for problems
 * and for solutions. A TwoLevelMember supplies the texts and the record factories, and the window
 * reaches records through the TwoLevelRecord interface alone. Choosing a row loads the record by
 * the id in the row's text, and a loaded category brings its items' collection along.
 * categoryLoaded_ and itemLoaded_ remember the row last handled; -2, which no row has, makes the
 * next selection read again. After a command has written a record, it must bring collection, list
 * and these markers back in line.
 */
#include "frmTwoLevelList.h"

#include "reference/clsProblem.h"
#include "reference/clsProblemCategory.h"
#include "reference/clsSolution.h"
#include "reference/clsSolutionCategory.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/modPermission.h"
#include "common/PromptService.h"
#include "common/widgets/ImageLists.h"
#include "common/widgets/MaintenanceFrame.h"
#include "common/widgets/modWindows.h"
#include "common/widgets/StateTimer.h"
#include "common/widgets/VirtualList.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tandrel {

namespace {

// Adapts a category class to TwoLevelRecord. The classes name their id and their items
// differently, so both are reached through member pointers given at construction. The adapter owns
// the record.
template <class Record> class CategoryOf final : public TwoLevelRecord {
public:
    CategoryOf(std::unique_ptr<Record> r, short Record::*id, TextCollection& (Record::*list)())
        : r_(std::move(r)), id_(id), items_(list) {}
    // A reference into the record itself, so that assigning to id() before Load() sets the key the
    // record is loaded by.
    short& id() override { return (*r_).*id_; }
    short& category() override { return (*r_).*id_; }
    QString& description() override { return r_->Description; }
    TextCollection& items() override { return ((*r_).*items_)(); }
    bool Add() override { return r_->Add(); }
    bool Save() override { return r_->Save(); }
    bool Delete() override { return r_->Delete(); }
    bool Load() override { return r_->Load(); }

private:
    std::unique_ptr<Record> r_;
    short Record::*id_;
    TextCollection& (Record::*items_)();
};

// Adapts an item class, which holds two ids: its own and that of the category it belongs to.
// NewItem() and UpdateItem() write the second one through category().
template <class Record> class ItemOf final : public TwoLevelRecord {
public:
    ItemOf(std::unique_ptr<Record> r, short Record::*id, short Record::*category)
        : r_(std::move(r)), id_(id), category_(category) {}
    short& id() override { return (*r_).*id_; }
    short& category() override { return (*r_).*category_; }
    QString& description() override { return r_->Description; }
    TextCollection& items() override { return none_; }
    bool Add() override { return r_->Add(); }
    bool Save() override { return r_->Save(); }
    bool Delete() override { return r_->Delete(); }
    bool Load() override { return r_->Load(); }

private:
    std::unique_ptr<Record> r_;
    short Record::*id_;
    short Record::*category_;
    // items() has to return a reference, so an item hands out this collection. The window asks
    // only its category for items and puts nothing in here.
    TextCollection none_;
};

// Takes the record from the facade's factory when there is a facade, otherwise builds a default
// one, so that callers get a record object either way. R follows from the factory's return type.
template <class R> std::unique_ptr<R> make(std::unique_ptr<R> (clsTandrel::*factory)() const) {
    return gFacade ? ((*gFacade).*factory)() : std::make_unique<R>();
}

// The texts fill TwoLevelMember in the order its members are declared, so a member inserted there
// shifts each text after it. The three empty braces at the end are the functions, assigned one by
// one below.
TwoLevelMember problems() {
    TwoLevelMember m{QStringLiteral("frmProblem"),
                     QStringLiteral("Problems"),
                     QStringLiteral("problems"),
                     QStringLiteral("Problem"),
                     QStringLiteral("fraProblemCategory"),
                     QStringLiteral("Problem Category"),
                     QStringLiteral("fraProblems"),
                     QStringLiteral("Problem Description"),
                     QStringLiteral("Problem Category"),
                     QStringLiteral("Problem Category"),
                     QStringLiteral("Problem"),
                     QStringLiteral("Problem Description"),
                     {},
                     {},
                     {}};
    // Each call makes a fresh record; the window calls this for a load as well as for an add, so
    // nothing of an earlier record carries over.
    m.newCategory = [] {
        return std::make_unique<CategoryOf<clsProblemCategory>>(make(&clsTandrel::getProblemCategory),
                                                                &clsProblemCategory::ProblemCategoryID,
                                                                &clsProblemCategory::Problem);
    };
    m.newItem = [] {
        return std::make_unique<ItemOf<clsProblem>>(make(&clsTandrel::getProblem), &clsProblem::ProblemID,
                                                    &clsProblem::ProblemCategoryID);
    };
    // Without a facade the list is empty, and Reload() then stops with both lists blank.
    m.categoryList = [] { return gFacade ? gFacade->getProblemCategoryList(true) : TextCollection(); };
    return m;
}

// Follows the same order of texts as problems(). The level "Solution" becomes part of the widget
// names, as in cmdNewSolutionCategory and cmdNewSolution.
TwoLevelMember solutions() {
    TwoLevelMember m{QStringLiteral("frmSolution"),
                     QStringLiteral("Solutions"),
                     QStringLiteral("solutions"),
                     QStringLiteral("Solution"),
                     QStringLiteral("fraSolutionCategory"),
                     QStringLiteral("Solution Category"),
                     QStringLiteral("fraSolutions"),
                     QStringLiteral("Solution Description"),
                     QStringLiteral("Solution Category"),
                     QStringLiteral("Solution Category"),
                     QStringLiteral("Solution"),
                     QStringLiteral("Solution"),
                     {},
                     {},
                     {}};
    m.newCategory = [] {
        return std::make_unique<CategoryOf<clsSolutionCategory>>(make(&clsTandrel::getSolutionCategory),
                                                                 &clsSolutionCategory::SolutionCategoryid,
                                                                 &clsSolutionCategory::Solution);
    };
    m.newItem = [] {
        return std::make_unique<ItemOf<clsSolution>>(make(&clsTandrel::getSolution), &clsSolution::SolutionID,
                                                     &clsSolution::SolutionCategoryid);
    };
    m.categoryList = [] { return gFacade ? gFacade->getSolutionCategoryList(true) : TextCollection(); };
    return m;
}

// The id of a list text: the number before its first ";".
short idOf(const QString& text) { return short(text.section(QLatin1Char(';'), 0, 0).toInt()); }

// A list text as its row shows it: the id column ends at the first ";", and a
// description keeps any ";" of its own.
QString rowOf(const QString& text) {
    // "12;Paper; jam" becomes "12", a tab and "Paper; jam": only the first ";" is replaced. A text
    // without one is returned unchanged and so has no second column.
    const int at = text.indexOf(QLatin1Char(';'));
    return at < 0 ? text : text.left(at) + QLatin1Char('\t') + text.mid(at + 1);
}

// Bits, not a sequence: a chosen category together with a chosen item gives 1 | 2 = 3, the fourth
// mode in buildTimer().
enum : int { kNoneChosen = 0, kCategoryChosen = 1, kItemChosen = 2 };

} // namespace

// The base class is initialised first and reads member.formName before member is moved away. From
// then on only member_ may be used, as the body does.
frmTwoLevelList::frmTwoLevelList(TwoLevelMember member, QWidget* parent)
    : ChildForm(member.formName, parent), member_(std::move(member)) {
    setWindowTitle(member_.caption);
    resize(620, 480);
    const QString& L = member_.level;
    auto makeButton = [](QWidget* owner, const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, owner);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    // Builds one of the two frames and hands its list and buttons back through the reference
    // parameters. The stem completes the button names: "ProblemCategory" gives
    // cmdDeleteProblemCategory. These names also form the permission keys in allowed(), so
    // changing one changes the permission asked for. Access keys go to one frame only, since the
    // same letters in both would be ambiguous.
    auto frame = [&](const QString& name, const QString& caption, const QString& list, VirtualList*& lst,
                     QPushButton*& del, QPushButton*& upd, QPushButton*& add, const QString& stem, bool accel) {
        auto* box = new QGroupBox(caption, this);
        box->setObjectName(name);
        lst = new VirtualList(box);
        lst->setObjectName(list);
        lst->setSeparator(QStringLiteral("\t"));
        del = makeButton(box, QStringLiteral("cmdDelete") + stem,
                         accel ? QStringLiteral("&Delete") : QStringLiteral("Delete"));
        upd = makeButton(box, QStringLiteral("cmdUpdate") + stem,
                         accel ? QStringLiteral("&Update") : QStringLiteral("Update"));
        add = makeButton(box, QStringLiteral("cmdNew") + stem, accel ? QStringLiteral("&New") : QStringLiteral("New"));
        auto* grid = new QGridLayout(box);
        // The list spans four rows while the buttons take three; the stretch on the fourth holds
        // the buttons at the top.
        grid->addWidget(lst, 0, 0, 4, 1);
        grid->addWidget(del, 0, 1);
        grid->addWidget(upd, 1, 1);
        grid->addWidget(add, 2, 1);
        grid->setRowStretch(3, 1);
        return box;
    };
    auto* layout = new QVBoxLayout(this);
    cmdClose_ = makeButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    auto* top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(cmdClose_);
    layout->addLayout(top);
    layout->addWidget(frame(member_.categoryFrame, member_.categoryFrameCaption, QStringLiteral("lst") + L + "Category",
                            lstCategory_, cmdDeleteCategory_, cmdUpdateCategory_, cmdNewCategory_, L + "Category",
                            true),
                      1);
    layout->addWidget(frame(member_.itemFrame, member_.itemFrameCaption, QStringLiteral("lst") + L, lstItem_,
                            cmdDeleteItem_, cmdUpdateItem_, cmdNewItem_, L, false),
                      1);

    // The lists never ask for an entry their collection lacks.
    lstCategory_->setTextProvider([this](int row) {
        // List rows count from 0 and the collection from 1, hence row + 1. The range check answers
        // a row the collection no longer has with an empty text.
        return row >= 0 && row < categories_.Count() ? rowOf(categories_.Item(row + 1)) : QString();
    });
    // items() is asked again on each call, because the current category, and its collection with
    // it, is replaced whenever another one is loaded.
    lstItem_->setTextProvider(
        [this](int row) { return row >= 0 && row < itemCount() ? rowOf(items()->Item(row + 1)) : QString(); });
    connect(lstCategory_, &VirtualList::itemSelected, this, &frmTwoLevelList::SelectCategory);
    connect(lstItem_, &VirtualList::itemSelected, this, &frmTwoLevelList::SelectItem);
    // A double click asks the Update button of its frame, as a click on it.
    connect(lstCategory_, &VirtualList::itemActivated, this, [this] {
        if (cmdUpdateCategory_->isEnabled())
            UpdateCategory();
    });
    connect(lstItem_, &VirtualList::itemActivated, this, [this] {
        if (cmdUpdateItem_->isEnabled())
            UpdateItem();
    });
    connect(cmdNewCategory_, &QPushButton::clicked, this, &frmTwoLevelList::NewCategory);
    connect(cmdUpdateCategory_, &QPushButton::clicked, this, &frmTwoLevelList::UpdateCategory);
    connect(cmdDeleteCategory_, &QPushButton::clicked, this, &frmTwoLevelList::DeleteCategory);
    connect(cmdNewItem_, &QPushButton::clicked, this, &frmTwoLevelList::NewItem);
    connect(cmdUpdateItem_, &QPushButton::clicked, this, &frmTwoLevelList::UpdateItem);
    connect(cmdDeleteItem_, &QPushButton::clicked, this, &frmTwoLevelList::DeleteItem);
    connect(cmdClose_, &QPushButton::clicked, this, [this] { CloseChildForm(this); });
    buildTimer();
}

frmTwoLevelList::~frmTwoLevelList() = default;

void frmTwoLevelList::buildTimer() {
    timer_ = new StateTimer(this, QStringLiteral("Timer1"));
    // The mode is worked out from the two selections at the time of asking, so the commands need
    // not enable or disable buttons themselves.
    timer_->setSource(
        [this] {
            return (lstCategory_->selectedIndex() >= 0 ? kCategoryChosen : 0) |
                   (lstItem_->selectedIndex() >= 0 ? kItemChosen : 0);
        },
        [] { return false; });
    const ControlState on = kEnable, off = kDisable;
    // Mode 1, a category without an item, enables Delete and Update of the category and New of the
    // items, while the items' Delete and Update stay off. New for items follows the category since
    // an item cannot be added without one. New for categories is on in all four modes.
    QMap<int, ControlState> byCategory{{0, off}, {1, on}, {2, off}, {3, on}};
    QMap<int, ControlState> byItem{{0, off}, {1, off}, {2, on}, {3, on}};
    timer_->setModeRules({{{cmdDeleteCategory_, cmdUpdateCategory_, cmdNewItem_}, byCategory},
                          {{cmdNewCategory_}, {{0, on}, {1, on}, {2, on}, {3, on}}},
                          {{cmdDeleteItem_, cmdUpdateItem_}, byItem}});
}

QPushButton* frmTwoLevelList::button(const QString& name) const { return findChild<QPushButton*>(name); }

void frmTwoLevelList::Form_Load() {
    WaitCursor busy;
    category_ = member_.newCategory();
    categories_.Clear();
    Reload();
    if (!member_.iconKey.isEmpty())
        setOwnIcon(ImageList1().icon(member_.iconKey));
    timer_->reset();
    timer_->applyNow();
    timer_->start();
}

void frmTwoLevelList::Form_Unload() {
    // Stopped first, so that the timer does not judge the selections while the lists are being
    // emptied.
    timer_->stop();
    categories_.Clear();
    item_.reset();
    // From here on items() is null and itemCount() is 0, so a row the lower list still asks for
    // gets an empty text instead of reaching into the released record.
    category_.reset();
    lstItem_->setItemCount(0);
    lstCategory_->setItemCount(0);
}

void frmTwoLevelList::Form_Activate() { ActivateWindowTab(windowTitle()); }

// Handles waiting events on the spot, user input included. Other slots of this window can
// therefore run inside the call, and a caller must leave the members in a state those slots can
// work with.
void frmTwoLevelList::letEventsRun() { QApplication::processEvents(); }

bool frmTwoLevelList::allowed(QPushButton* button) const {
    // The key joins the window's and the button's object names with a dot, in the form
    // "frmProblem.cmdNewProblem". Renaming either object asks for a different permission.
    return HasPermission(objectName() + QLatin1Char('.') + button->objectName());
}

void frmTwoLevelList::refill(VirtualList* list, int count) {
    // The count passes through 0 even when it ends up the same, as after an item's description has
    // changed and only the texts differ.
    list->setItemCount(0);
    list->setItemCount(count);
    list->refresh();
}

// Empties both lists, reads the categories again and chooses the first, whose items then fill the
// lower list. With no categories both lists stay empty.
void frmTwoLevelList::Reload() {
    lstItem_->setItemCount(0);
    lstCategory_->setItemCount(0);
    // The id is the first column and gets width 0, leaving the description to be seen.
    lstCategory_->setColumnWidths(QStringLiteral("0;255"));
    lstItem_->setColumnWidths(QStringLiteral("0;255"));
    // Row 0 may be the one loaded before; without this SelectCategory() would take it as already
    // loaded and leave the lower list empty.
    categoryLoaded_ = -2;
    letEventsRun();
    WaitCursor busy;
    categories_ = member_.categoryList();
    if (categories_.Count() == 0)
        return;
    refill(lstCategory_, categories_.Count());
    lstCategory_->setSelectedIndex(0);
    // If choosing the row has already led to a successful load, categoryLoaded_ is 0 by now and
    // this call reads nothing more.
    SelectCategory();
    SayIfRowLimitReached(categories_.Count());
}

// Loads the category of the chosen row and shows its items. A row equal to categoryLoaded_ is not
// read again, so repeated selection signals cost nothing.
void frmTwoLevelList::SelectCategory() {
    if (lstCategory_->itemCount() == 0)
        return;
    const int row = lstCategory_->selectedIndex();
    if (row >= 0 && row != categoryLoaded_) {
        WaitCursor busy;
        category_ = member_.newCategory();
        // A row text such as "7;Hardware" yields id 7, and the remaining fields come from Load().
        category_->id() = idOf(categories_.Item(row + 1));
        if (!category_->Load()) {
            // No current category: the entries' list shows nothing.
            category_.reset();
            item_.reset();
            lstItem_->setItemCount(0);
            return;
        }
        showItems();
        categoryLoaded_ = row;
        // Row numbers now refer to another category's items: row 2 of the new list must load even
        // if row 2 of the old one was the last item loaded.
        itemLoaded_ = -2;
    }
    // Also reached with row -1. Noting that the selection is gone lets a later click on the same
    // row load the category afresh.
    categoryLoaded_ = row;
}

void frmTwoLevelList::showItems() {
    refill(lstItem_, itemCount());
    // A newly shown list starts without a chosen item, which keeps the items' Update and Delete
    // disabled until a row is picked.
    lstItem_->setSelectedIndex(-1);
    letEventsRun();
}

// The counterpart of SelectCategory() for items. When a load fails, item_ is null and itemLoaded_
// keeps its former value, so choosing the same row tries again.
void frmTwoLevelList::SelectItem() {
    if (lstItem_->itemCount() == 0 || !items())
        return;
    const int row = lstItem_->selectedIndex();
    if (row >= 0 && row < itemCount() && row != itemLoaded_) {
        WaitCursor busy;
        item_ = member_.newItem();
        item_->id() = idOf(items()->Item(row + 1));
        if (!item_->Load()) {
            item_.reset();
            return;
        }
    }
    itemLoaded_ = row;
}

void frmTwoLevelList::NewCategory() {
    if (!allowed(cmdNewCategory_))
        return;
    // The selection is dropped before the question, so a cancelled input leaves the list with no
    // category chosen.
    if (lstCategory_->selectedIndex() >= 0) {
        lstCategory_->setSelectedIndex(-1);
        categoryLoaded_ = -1;
    }
    const std::optional<QString> answer =
        PromptService::instance().input(QStringLiteral("Description"), member_.newCategoryTitle, QString());
    if (!answer || answer->isEmpty())
        return;
    // A record of its own, so that a refused Add() leaves the current category and the list as
    // they were.
    auto added = member_.newCategory();
    added->description() = *answer;
    WaitCursor busy;
    if (!added->Add())
        return;
    // Read after Add() has succeeded, because the id of the stored record is needed for both the
    // key and the text: id 15 and "Network" give the key "15" and the text "15;Network".
    const QString key = QString::number(added->id());
    // The collection is rebuilt to put the new entry first. The others are copied with their keys,
    // since deleting finds an entry by its id as key.
    TextCollection reordered;
    reordered.Add(key + QLatin1Char(';') + added->description(), key);
    for (int i = 1; i <= categories_.Count(); ++i)
        reordered.Add(categories_.Item(i), categories_.Key(i));
    categories_ = std::move(reordered);
    refill(lstCategory_, categories_.Count());
    lstCategory_->setSelectedIndex(0);
    // Forces a load of the new first row, so the lower list changes over to the items of the added
    // category.
    categoryLoaded_ = -2;
    SelectCategory();
}

void frmTwoLevelList::UpdateCategory() {
    if (!allowed(cmdUpdateCategory_))
        return;
    // The last load may have failed and left no current category; the chosen row gets one more try
    // before the command gives up.
    if (!category_)
        SelectCategory();
    if (!category_)
        return;
    const std::optional<QString> answer = PromptService::instance().input(
        QStringLiteral("Description"), member_.updateCategoryTitle, category_->description());
    if (!answer || answer->isEmpty() || *answer == category_->description())
        return;
    // A refused save leaves the category as it is stored, so that the next
    // Update offers the stored text.
    const QString stored = category_->description();
    category_->description() = *answer;
    WaitCursor busy;
    if (!category_->Save()) {
        category_->description() = stored;
        return;
    }
    // Everything is read again, which moves the selection to the first category rather than
    // leaving it on the changed one.
    Reload();
}

void frmTwoLevelList::DeleteCategory() {
    // The question comes last in the condition, so nobody is asked to confirm a deletion that is
    // not permitted or has no record.
    if (!allowed(cmdDeleteCategory_) || !category_ || !AskDeleteRecord(QStringLiteral("Delete Record")))
        return;
    WaitCursor busy;
    if (!category_->Delete())
        return;
    categories_.Remove(QString::number(category_->id()));
    refill(lstCategory_, categories_.Count());
    lstCategory_->setSelectedIndex(-1);
    // Rows after the deleted one move up. After deleting row 2 the former row 3 is row 2, and a
    // marker still at 2 would keep it from being loaded.
    categoryLoaded_ = -2;
}

void frmTwoLevelList::NewItem() {
    if (!allowed(cmdNewItem_) || !category_)
        return;
    if (lstItem_->selectedIndex() >= 0) {
        lstItem_->setSelectedIndex(-1);
        itemLoaded_ = -1;
    }
    const std::optional<QString> answer =
        PromptService::instance().input(QStringLiteral("Description"), member_.newItemTitle, QString());
    if (!answer || answer->isEmpty())
        return;
    auto added = member_.newItem();
    added->description() = *answer;
    // Ties the new item to the current category, which is why the command refuses to start without
    // one.
    added->category() = category_->id();
    WaitCursor busy;
    if (!added->Add())
        return;
    const QString key = QString::number(added->id());
    TextCollection reordered;
    reordered.Add(key + QLatin1Char(';') + added->description(), key);
    for (int i = 1; i <= items()->Count(); ++i)
        reordered.Add(items()->Item(i), items()->Key(i));
    *items() = std::move(reordered);
    // Unlike a new category, the added item is kept as the current record instead of being read
    // back; itemLoaded_ = 0 below marks its row as loaded.
    item_ = std::move(added);
    refill(lstItem_, itemCount());
    lstItem_->setSelectedIndex(0);
    itemLoaded_ = 0;
}

void frmTwoLevelList::UpdateItem() {
    if (!allowed(cmdUpdateItem_))
        return;
    if (!item_)
        SelectItem();
    if (!item_ || !category_)
        return;
    const std::optional<QString> answer =
        PromptService::instance().input(QStringLiteral("Description"), member_.updateItemTitle, item_->description());
    if (!answer || answer->isEmpty() || *answer == item_->description())
        return;
    const QString stored = item_->description();
    // Saving also writes the category, so a refused save has to restore both values, or item_
    // would differ from what is stored.
    const auto storedCategory = item_->category();
    item_->description() = *answer;
    item_->category() = category_->id();
    WaitCursor busy;
    if (!item_->Save()) {
        item_->description() = stored;
        item_->category() = storedCategory;
        return;
    }
    // Reads the chosen category again to get the changed text into its items. showItems() then
    // leaves no item selected.
    categoryLoaded_ = -2;
    SelectCategory();
}

void frmTwoLevelList::DeleteItem() {
    if (!allowed(cmdDeleteItem_) || !item_ || !AskDeleteRecord(QStringLiteral("Delete Record")))
        return;
    WaitCursor busy;
    if (!item_->Delete())
        return;
    // The category can be missing after a failed load, and then there is no collection to take the
    // item from.
    if (items())
        items()->Remove(QString::number(item_->id()));
    refill(lstItem_, itemCount());
    lstItem_->setSelectedIndex(-1);
    // As with categories, the rows below have moved up, so the next choice must load whatever its
    // row number is.
    itemLoaded_ = -2;
}

frmProblem::frmProblem(QWidget* parent) : frmTwoLevelList(problems(), parent) {}
frmSolution::frmSolution(QWidget* parent) : frmTwoLevelList(solutions(), parent) {}

} // namespace tandrel

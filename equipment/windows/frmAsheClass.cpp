#include "frmAsheClass.h"

#include "equipment/clsAsheClass.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/DataGrid.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace tandrel {

namespace {

const QString kSeparator = QStringLiteral(";");
const QString kNotListed = QStringLiteral("(not in the list)");
// The item number of a group row that holds a stored code the list lacks.
constexpr int kStoredCodeRow = -1;

// The rating combos, their captions and the kind of getAsheValues rows they
// take, in the record's order.
struct RatingSpec {
    const char* name;
    const char* caption;
    const char* kind;
};
const RatingSpec kRatings[] = {{"cmbEqp", "Eqp:", "EQP"},
                               {"cmbApp", "App:", "APP"},
                               {"cmbMR", "MR:", "MR"},
                               {"cmbFail", "Fail:", "FAIL"},
                               {"cmbUse", "Use:", "USE"}};

MaintenanceValues classValues() {
    MaintenanceValues v;
    v.caption = QStringLiteral("Risk Class");
    v.gridFormat = QStringLiteral("<Risk Class.      |<Description");
    v.notFoundText = QStringLiteral("No Ashe Class was found which matches the existing criteria.");
    v.searchCodeLabel = QStringLiteral("Risk Class:");
    v.typingRules = false;
    return v;
}

short* ratingOf(clsAsheClass& r, int index) {
    short* all[] = {&r.Risk_EQP, &r.Risk_APP, &r.Risk_MR, &r.Risk_FAIL, &r.Risk_USE};
    return all[index];
}

// The group lists: description shown, code as the value.
CodeCombo* groupList(QWidget* parent, const char* name) {
    auto* c = new CodeCombo(parent);
    c->setObjectName(QLatin1String(name));
    c->setColumnSeparator(kSeparator);
    c->setValueColumn(1);
    c->setColumnWidths(QStringLiteral("40;0"));
    return c;
}

} // namespace

QString RiskRatingText(int value, const QString& text) {
    return QStringLiteral("(") + QString::number(value) + QStringLiteral(")  ") + text;
}

frmAsheClass::frmAsheClass(QWidget* parent) : MaintenanceFrame(kFormName, classValues(), parent) {
    // The group criterion and its Clear button below the search boxes.
    if (auto* criteria = findChild<QGroupBox*>(QStringLiteral("pnlSelCri2")))
        if (auto* grid = qobject_cast<QGridLayout*>(criteria->layout())) {
            cmbSelAsheGroup_ = groupList(criteria, "cmbSelAsheGroup");
            cmdSelAsheGroupClear_ = new QPushButton(QStringLiteral("Clear"), criteria);
            cmdSelAsheGroupClear_->setObjectName(QStringLiteral("cmdSelAsheGroupClear"));
            cmdSelAsheGroupClear_->setAutoDefault(false);
            grid->addWidget(new QLabel(QStringLiteral("Risk Group:"), criteria), 2, 0);
            grid->addWidget(cmbSelAsheGroup_, 2, 1);
            grid->addWidget(cmdSelAsheGroupClear_, 2, 2);
            connect(cmdSelAsheGroupClear_, &QPushButton::clicked, this, [this] { cmbSelAsheGroup_->setListIndex(-1); });
        }

    auto* area = new QGridLayout(detailArea());
    area->setContentsMargins(0, 0, 0, 0);
    cmbAsheGroup_ = groupList(detailArea(), "cmbAsheGroup");
    area->addWidget(new QLabel(QStringLiteral("Risk Group:"), detailArea()), 0, 0);
    area->addWidget(cmbAsheGroup_, 0, 1);
    auto* frame = new QGroupBox(QStringLiteral("Risk Rating"), detailArea());
    frame->setObjectName(QStringLiteral("fmeRiskRating"));
    auto* ratings = new QGridLayout(frame);
    for (int i = 0; i < 5; ++i) {
        ratings_[i] = new CodeCombo(frame);
        ratings_[i]->setObjectName(QLatin1String(kRatings[i].name));
        // An entry's text is one part, whatever it holds.
        ratings_[i]->setColumnSeparator(QString());
        ratings->addWidget(new QLabel(QLatin1String(kRatings[i].caption), frame), i, 0);
        ratings->addWidget(ratings_[i], i, 1);
    }
    lblScore_ = new QLabel(QStringLiteral("0"), frame);
    lblScore_->setObjectName(QStringLiteral("lblScore"));
    ratings->addWidget(new QLabel(QStringLiteral("Score"), frame), 5, 0);
    ratings->addWidget(lblScore_, 5, 1);
    ratings->setColumnStretch(1, 1);
    area->addWidget(frame, 1, 0, 1, 2);
    area->setColumnStretch(1, 1);
    area->setRowStretch(2, 1);

    watchField(cmbAsheGroup_);
    addDetailControl(cmbAsheGroup_);
    for (CodeCombo* c : ratings_) {
        watchField(c);
        addDetailControl(c);
    }
    resize(860, 480);
}

frmAsheClass::~frmAsheClass() = default;

void frmAsheClass::Form_Load() {
    FillRiskCombos();
    MaintenanceFrame::Form_Load();
}

void frmAsheClass::FillRiskCombos() {
    for (CodeCombo* c : {cmbSelAsheGroup_, cmbAsheGroup_})
        if (c)
            c->clear();
    for (CodeCombo* c : ratings_)
        c->clear();
    if (!gFacade)
        return;
    groups_ = gFacade->getAsheGroupList(QString(), QString(), QStringLiteral("Y"), true);
    for (const QString& entry : groups_) {
        const QString code = entry.section(QLatin1Char('\t'), 0, 0);
        const QString description = entry.section(QLatin1Char('\t'), 1);
        for (CodeCombo* c : {cmbSelAsheGroup_, cmbAsheGroup_})
            if (c)
                c->addItem(description + kSeparator + code);
    }
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[-+]?\\d*\\.?\\d+"));
    for (const QString& entry : gFacade->getAsheValues(true)) {
        const QStringList parts = entry.split(QLatin1Char('\t'));
        const QString kind = parts.value(0).trimmed().toUpper();
        for (int i = 0; i < 5; ++i) {
            if (kind != QLatin1String(kRatings[i].kind))
                continue;
            const QRegularExpressionMatch m = leadingNumber.match(parts.value(1));
            const int value = m.hasMatch() ? int(std::lround(m.captured(0).toDouble())) : 0;
            ratings_[i]->addItem(RiskRatingText(value, parts.value(2)), value);
        }
    }
}

QString frmAsheClass::sGetAsheGroupCode(const QString& description) const {
    if (description.isEmpty())
        return {};
    for (const QString& entry : groups_)
        if (entry.section(QLatin1Char('\t'), 1) == description)
            return entry.section(QLatin1Char('\t'), 0, 0);
    return {};
}

void frmAsheClass::ReleaseRecordObject() { record_.reset(); }

void frmAsheClass::NewRecordObject() { record_ = gFacade ? gFacade->getAsheClass() : std::make_unique<clsAsheClass>(); }

void frmAsheClass::SetRecordKey(int row) {
    record_->AsheClass = grid()->textMatrix(row, 0);
    record_->Description.clear();
    record_->Active.clear();
    if (record_->AsheGroup)
        record_->AsheGroup->AsheGroup.clear();
}

// A row another user deleted meanwhile loads nothing, and is said so.
bool frmAsheClass::LoadRecordObject() { return record_->Load(true) && record_->Found(); }
bool frmAsheClass::AddRecordObject() { return record_->Add(true); }
bool frmAsheClass::SaveRecordObject() { return record_ && record_->Save(true); }
bool frmAsheClass::DeleteRecordObject() { return record_ && record_->Delete(true); }

QString frmAsheClass::recordCode() const { return record_ ? record_->AsheClass : QString(); }
QString frmAsheClass::recordDescription() const { return record_ ? record_->Description : QString(); }
QString frmAsheClass::recordActive() const { return record_ ? record_->Active : QString(); }

void frmAsheClass::setRecordFields(const QString& code, const QString& description, const QString& active) {
    if (!record_)
        return;
    record_->AsheClass = code;
    record_->Description = description;
    record_->Active = active;
}

void frmAsheClass::RemoveUnlistedGroup() {
    for (int i = cmbAsheGroup_->listCount() - 1; i >= 0; --i)
        if (cmbAsheGroup_->itemData(i) == kStoredCodeRow)
            cmbAsheGroup_->removeItem(i);
}

void frmAsheClass::ShowRecord() {
    MaintenanceFrame::ShowRecord();
    if (!record_)
        return;
    for (int i = 0; i < 5; ++i) {
        CodeCombo* c = ratings_[i];
        c->setListIndex(-1);
        for (int n = 0; n < c->listCount(); ++n)
            if (c->itemData(n) == *ratingOf(*record_, i)) {
                c->setListIndex(n);
                break;
            }
    }
    lblScore_->setText(QString::number(record_->Risk_Score));
    // The group is chosen by its code; one the list lacks stays as a row of
    // its own, so that a save writes it back.
    RemoveUnlistedGroup();
    const QString code = record_->AsheGroup ? record_->AsheGroup->AsheGroup.trimmed() : QString();
    cmbAsheGroup_->setListIndex(-1);
    if (!code.isEmpty()) {
        cmbAsheGroup_->setValue(code);
        if (cmbAsheGroup_->listIndex() < 0) {
            const QString description = record_->AsheGroup->Description.trimmed();
            cmbAsheGroup_->addItem((description.isEmpty() ? code : description) + QLatin1Char(' ') + kNotListed +
                                       kSeparator + code,
                                   kStoredCodeRow);
            cmbAsheGroup_->setListIndex(cmbAsheGroup_->newIndex());
        }
    }
}

void frmAsheClass::ReadDetail() {
    MaintenanceFrame::ReadDetail();
    if (!record_)
        return;
    if (!record_->AsheGroup)
        record_->AsheGroup = std::make_unique<clsAsheGroup>();
    record_->AsheGroup->AsheGroup = cmbAsheGroup_->listIndex() >= 0 ? cmbAsheGroup_->value() : QString();
    for (int i = 0; i < 5; ++i)
        if (ratings_[i]->listIndex() >= 0)
            *ratingOf(*record_, i) = short(ratings_[i]->itemData(ratings_[i]->listIndex()));
}

void frmAsheClass::ClearDetail() {
    MaintenanceFrame::ClearDetail();
    cmbAsheGroup_->setListIndex(-1);
    RemoveUnlistedGroup();
    for (CodeCombo* c : ratings_)
        c->setListIndex(-1);
    lblScore_->clear();
}

void frmAsheClass::PrepareNewRecord() {
    for (CodeCombo* c : ratings_)
        if (c->listCount() > 0)
            c->setListIndex(0);
}

// The score the database computed for what was stored.
void frmAsheClass::RecordStored() {
    if (record_ && mode() == Shown)
        lblScore_->setText(QString::number(record_->Risk_Score));
}

TextCollection frmAsheClass::SearchList(const QString& code, const QString& description, const QString& active) {
    if (!gFacade)
        return {};
    const QString group =
        cmbSelAsheGroup_ && cmbSelAsheGroup_->listIndex() >= 0 ? cmbSelAsheGroup_->value() : QString();
    return gFacade->getAsheClassList(code, description, group + QLatin1Char('%'), active, true);
}

} // namespace tandrel

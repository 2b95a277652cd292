/*
 * Maintains rooms, each identified by its own code together with a floor and a building. Grid rows
 * carry the floor and building codes in hidden columns: BuildGridRow writes them and SetRecordKey
 * reads them back to say which room to load. Choosing a building refills the floor list, on the
 * detail side and in the search criteria alike. ShowRecord and ReadDetail move values between
 * controls and record and take care to keep stored codes that the lists no longer offer. The
 * building, cost center and room type lists are read again when they drop down.
 */
#include "frmRoom.h"

#include "frmRoomType.h"
#include "modLocationWindows.h"

#include "common/clsTandrel.h"
#include "common/Globals.h"
#include "common/widgets/CodeCombo.h"
#include "common/widgets/modCombo.h"
#include "common/widgets/NumberEdit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace tandrel {

namespace {

// Columns 2 and 3 are names for the user, 4 and 5 the codes behind them. The key is taken from the
// codes, since two buildings can each have a floor of the same name.
enum Column { RoomCode = 0, RoomDescription = 1, FloorText = 2, BuildingText = 3, FloorCode = 4, BuildingCode = 5 };

const QString kTab = QStringLiteral("\t");

MaintenanceValues roomValues() {
    MaintenanceValues v =
        LocationValues(QStringLiteral("Room"),
                       QStringLiteral("<Room   |<Description      |<Floor      |<Building|<BuildingID|<FloorID"),
                       QStringLiteral("No Rooms were found which matches the existing criteria."));
    v.hiddenColumns = {FloorCode, BuildingCode};
    v.storeColumnWidths = true;
    v.loadOnRowChange = true;
    // The order matters: criterion(0) is taken as the building and criterion(1) as the floor, by
    // the accessors and by the criterionCleared handler.
    v.searchCriteria = {
        {QStringLiteral("cboSelBuilding"), QStringLiteral("Building:"), QStringLiteral("cmdSelWorkGroupClear")},
        {QStringLiteral("cboSelFloor"), QStringLiteral("Floor:"), QStringLiteral("cmdSelFloorClear")}};
    return v;
}

} // namespace

frmRoom::frmRoom() : LocationFrame(QStringLiteral("frmRoom"), roomValues(), &clsTandrel::getRoom, &clsRoom::RoomID) {
    auto combo = [this](const char* name) {
        auto* c = new CodeCombo(detailArea());
        c->setObjectName(QString::fromLatin1(name));
        return c;
    };
    cboBuilding_ = combo("cboBuilding");
    cboFloor_ = combo("cboFloor");
    cboCostCenter_ = combo("cboCostCenter");
    cboRoomType_ = combo("cboRoomType");
    // An item is a code, a tab and a description. Width 0 hides the code, and value column 0 makes
    // value() and setValue() work with it.
    cboRoomType_->setColumnSeparator(kTab);
    cboRoomType_->setColumnWidths(QStringLiteral("0;50"));
    cboRoomType_->setValueColumn(0);
    txtSqft_ = new NumberEdit(NumberEdit::Kind::Double, detailArea());
    txtSqft_->setObjectName(QStringLiteral("txtSqft"));
    txtSqft_->setDisplayFormat(QStringLiteral("0.00"));
    cmdRoomType_ = new QPushButton(QStringLiteral("..."), detailArea());
    cmdRoomType_->setObjectName(QStringLiteral("cmdRoomType"));
    cmdRoomType_->setAutoDefault(false);

    auto* fields = new QGridLayout(detailArea());
    fields->setContentsMargins(0, 0, 0, 0);
    const struct {
        const char* caption;
        QWidget* control;
    } rows[] = {{"Building:", cboBuilding_},
                {"Floor:", cboFloor_},
                {"Cost Center:", cboCostCenter_},
                {"Square feet:", txtSqft_},
                {"Room Type:", cboRoomType_}};
    int r = 0;
    for (const auto& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.caption), detailArea());
        label->setBuddy(row.control);
        fields->addWidget(label, r, 0);
        fields->addWidget(row.control, r, 1);
        ++r;
    }
    // After five fields r is 5, so the button goes into row 4 beside Room Type, and the empty row
    // 5 takes the spare height.
    fields->addWidget(cmdRoomType_, r - 1, 2);
    fields->setColumnStretch(1, 1);
    fields->setRowStretch(r, 1);

    // The building combo is not in this list because BuildingPicked marks the form dirty itself.
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* field : {static_cast<QWidget*>(cboFloor_), static_cast<QWidget*>(cboCostCenter_),
                           static_cast<QWidget*>(cboRoomType_), static_cast<QWidget*>(txtSqft_)})
        watchField(field);
    connect(cboBuilding_, &CodeCombo::picked, this, &frmRoom::BuildingPicked);
    connect(cboBuilding_, &CodeCombo::dropDownOpening, this, [this] { FillBuildingCombo(*cboBuilding_); });
    connect(cboCostCenter_, &CodeCombo::dropDownOpening, this, [this] { FillCostCenterCombo(*cboCostCenter_); });
    connect(cboRoomType_, &CodeCombo::dropDownOpening, this, &frmRoom::FillRoomTypeCombo);
    connect(buildingCriterion(), &CodeCombo::dropDownOpening, this,
            [this] { FillBuildingCombo(*buildingCriterion()); });
    connect(buildingCriterion(), &CodeCombo::changed, this, &frmRoom::CriterionBuildingChanged);
    connect(this, &MaintenanceFrame::criterionCleared, this, [this](int index) {
        // Without a building there is no floor to choose.
        if (index == 0)
            floorCriterion()->clear();
    });
    connect(cmdRoomType_, &QPushButton::clicked, this, &frmRoom::ShowRoomTypes);
    resize(900, 440);
}

frmRoom::~frmRoom() = default;

void frmRoom::Form_Load() {
    MaintenanceFrame::Form_Load();
    // Filled once here so that codes can be shown before a list has been dropped down. The floor
    // list is left out, as it depends on a building.
    FillBuildingCombo(*cboBuilding_);
    FillCostCenterCombo(*cboCostCenter_);
    FillRoomTypeCombo();
}

void frmRoom::FillRoomTypeCombo() {
    // Clearing the list loses the choice, so its code is kept and set again after the refill. With
    // nothing chosen there is nothing to restore.
    const QString remembered = cboRoomType_->value();
    cboRoomType_->clear();
    const TextCollection types = gFacade->getRoomTypeList(QString(), QString(), true);
    for (const QString& type : types)
        cboRoomType_->addItem(type);
    if (!remembered.isEmpty())
        cboRoomType_->setValue(remembered);
}

void frmRoom::ShowRoomTypes() {
    // Types changed in the dialog appear in the combo when it next drops down and is refilled.
    frmRoomType dialog(this);
    dialog.exec();
}

void frmRoom::BuildingPicked() {
    SetFormDirty();
    // A floor code has meaning only within its building, so the old choice goes before the new
    // building's floors are read.
    cboFloor_->setListIndex(-1);
    FillFloorCombo(*cboFloor_, GetBuildingComboCode(*cboBuilding_));
}

void frmRoom::CriterionBuildingChanged() {
    const QString building = GetBuildingComboCode(*buildingCriterion());
    // Emptying the floor along with the building keeps the search from being narrowed by a floor
    // of no chosen building.
    if (building.isEmpty())
        floorCriterion()->clear();
    else
        FillFloorCombo(*floorCriterion(), building);
}

bool frmRoom::LoadStored() {
    // A reload finds the room where it is stored, whatever floor was typed.
    if (!record_->storedFloor().isEmpty()) {
        // A room stored on floor 2 and switched to floor 3 without saving is still looked up on 2.
        // Floor and building go back together because both belong to the key. With no stored
        // floor, the key from SetRecordKey is used as it is.
        record_->FloorID = record_->storedFloor();
        record_->BuildingID = record_->storedBuilding();
    }
    // Both are asked, because a load that ran without error need not have found a room.
    return record_->Load() && record_->Found();
}

void frmRoom::SetRecordKey(int row) {
    record_->RoomID = grid()->textMatrix(row, RoomCode);
    record_->FloorID = grid()->textMatrix(row, FloorCode);
    record_->BuildingID = grid()->textMatrix(row, BuildingCode);
}

void frmRoom::ShowRecord() {
    if (record_) {
        ShowStoredCode(*cboBuilding_, record_->BuildingID);
        // The list must hold the floors of this room's building before its floor is looked for in
        // it.
        cboFloor_->clear();
        FillFloorCombo(*cboFloor_, record_->BuildingID);
        ShowStoredCode(*cboFloor_, record_->FloorID);
        ShowStoredCode(*cboCostCenter_, record_->CostCenterID);
        txtSqft_->setValue(record_->Sqft);
        cboRoomType_->setValue(record_->RoomTypeID);
        // A stored type missing from the list gets an entry of its own and stays chosen. Code 7 is
        // added as 7, a tab and the note, of which only the note is visible.
        if (cboRoomType_->listIndex() < 0 && !record_->RoomTypeID.trimmed().isEmpty()) {
            cboRoomType_->addItem(record_->RoomTypeID + kTab + QStringLiteral("(no longer in the list)"));
            cboRoomType_->setListIndex(cboRoomType_->newIndex());
        }
    }
    MaintenanceFrame::ShowRecord();
}

void frmRoom::ReadDetail() {
    MaintenanceFrame::ReadDetail();
    // A list that cannot show the stored code keeps it until the user
    // chooses another.
    record_->BuildingID = ReadStoredCode(*cboBuilding_, record_->BuildingID);
    record_->FloorID = ReadStoredCode(*cboFloor_, record_->FloorID);
    record_->CostCenterID = ReadStoredCode(*cboCostCenter_, record_->CostCenterID);
    record_->Sqft = txtSqft_->value();
    // With nothing chosen the record keeps its type. This matters when a drop-down has refilled
    // the list and so removed the entry that ShowRecord had added.
    if (cboRoomType_->listIndex() >= 0)
        record_->RoomTypeID = cboRoomType_->value();
}

void frmRoom::ClearDetail() {
    MaintenanceFrame::ClearDetail();
    cboBuilding_->setListIndex(-1);
    // Emptied and not just deselected, since its entries belong to a building that is no longer
    // chosen. The other lists hold for any room.
    cboFloor_->clear();
    cboCostCenter_->setListIndex(-1);
    cboRoomType_->setListIndex(-1);
    txtSqft_->setValue(0);
}

// The parts must follow the order of Column, because SetRecordKey reads the codes back by
// position.
QString frmRoom::BuildGridRow() const {
    // The floor's and the building's names as the room's store read them.
    return record_->RoomID + kTab + record_->Description + kTab + record_->floor().Description + kTab +
           record_->floor().Building().Description + kTab + record_->FloorID + kTab + record_->BuildingID;
}

// The full key, joined by tabs with the room first, or an empty text without a record. A room code
// alone could occur on several floors.
QString frmRoom::resultKey() const {
    return record_ ? record_->RoomID + kTab + record_->FloorID + kTab + record_->BuildingID : QString();
}

TextCollection frmRoom::SearchList(const QString& code, const QString& description, const QString& active) {
    return gFacade->getRoomList(code, GetFloorComboCode(*floorCriterion()), GetBuildingComboCode(*buildingCriterion()),
                                QStringLiteral("%"), description, active, true);
}

QList<ModeRule> frmRoom::ScreenModeRules() {
    const ControlState editable{Tri::On, Tri::On};
    return {
        {{cboBuilding_, cboFloor_, cboCostCenter_, cboRoomType_},
         {{Shown, kEnable}, {Adding, kEnable}, {NoneSelected, kDisable}}},
        // The floor area is locked, never disabled, while no room is shown.
        {{txtSqft_}, {{Shown, editable}, {Adding, editable}, {NoneSelected, {Tri::On, Tri::Off}}}},
        // Another room can be chosen while one is being added.
        {{grid()}, {{Adding, kEnable}}},
    };
}

} // namespace tandrel

#pragma once

#include "common/clsTandrel.h"
#include "common/widgets/DataGrid.h"
#include "common/widgets/MaintenanceFrame.h"

#include <memory>

namespace tandrel {

// The maintenance frame over one location record: the record object the
// window shows, made by its facade factory, keyed by its own code (the
// list's first column), with its description and status, stored by its
// Add, Save and Delete. A window gives its load and its list.
template <class Record> class LocationFrame : public MaintenanceFrame {
public:
    using Factory = std::unique_ptr<Record> (clsTandrel::*)() const;

    const Record* record() const { return record_.get(); }

protected:
    LocationFrame(const QString& formName, MaintenanceValues values, Factory factory, QString Record::*code)
        : MaintenanceFrame(formName, std::move(values)), factory_(factory), code_(code) {}

    // Loads the record by its key; true when its row was found.
    virtual bool LoadStored() = 0;

    void NewRecordObject() override { record_ = (gFacade.get()->*factory_)(); }
    bool HasRecordObject() const override { return record_ != nullptr; }
    void ReleaseRecordObject() override { record_.reset(); }
    void SetRecordKey(int row) override { record_.get()->*code_ = grid()->textMatrix(row, 0); }
    bool LoadRecordObject() override {
        // By the key alone: a reload after a refused change must find the
        // row whatever was typed meanwhile.
        record_->Description.clear();
        record_->Active.clear();
        return LoadStored();
    }
    bool AddRecordObject() override { return record_->Add(); }
    bool SaveRecordObject() override { return record_->Save(); }
    bool DeleteRecordObject() override { return record_->Delete(); }
    QString recordCode() const override { return record_ ? record_.get()->*code_ : QString(); }
    QString recordDescription() const override { return record_ ? record_->Description : QString(); }
    QString recordActive() const override { return record_ ? record_->Active : QString(); }
    void setRecordFields(const QString& code, const QString& description, const QString& active) override {
        record_.get()->*code_ = code;
        record_->Description = description;
        record_->Active = active;
    }

    std::unique_ptr<Record> record_;

private:
    Factory factory_;
    QString Record::*code_;
};

} // namespace tandrel

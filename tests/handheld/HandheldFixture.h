#pragma once

// What the tests of the main program's handheld data share: seeded sites and
// handhelds in the test database, a sync state over a user's handheld folder
// filled from the build's templates, and the lines of its two logs.
//
// The handhelds: SN-MAIN (employee 1001 at MAIN, work group BIOMED), SN-NORTH
// (2001 at NORTH, HVAC), SN-BOTH (1002 at MAIN, ELEC, and 2002 at NORTH,
// BIOMED) and O'SN (3001 at EAST, with an apostrophe in its serial). Each
// site has its own buildings, floors, rooms, areas, cost centres, equipment
// and parts, one of each inactive where the table has the flag, so that a
// handheld of another site, or an inactive code, shows.

#include "TestDatabase.h"

#include "handheld/clsSyncState.h"
#include "handheld/modHandheldTables.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace tandrel::test {

inline void SeedHandhelds() {
    static bool seeded = false;
    if (std::exchange(seeded, true))
        return;
    TestDatabase::instance().exec(QStringLiteral(R"sql(
        INSERT INTO majorloc (majorlocid, description, active) VALUES
            ('MAIN', 'Main hospital', 'Y'), ('NORTH', 'North hospital', 'Y'), ('EAST', 'East clinic', 'N'),
            ('WEST', 'West clinic', 'Y');
        INSERT INTO department (departmentid, description) VALUES ('FAC', 'Facilities');
        INSERT INTO workgroup (workgroupid, description, active, departmentid) VALUES
            ('BIOMED', 'Biomedical', 'Y', 'FAC'), ('ELEC', 'Electrical', 'Y', 'FAC'), ('HVAC', 'HVAC shop', 'Y', 'FAC'),
            ('OLDGRP', 'Retired group', 'N', 'FAC');
        INSERT INTO utilitycode (utilitycodeid, description, active) VALUES
            ('ELEC', 'Electrical', 'Y'), ('STEAM', 'Steam', 'N');
        INSERT INTO workclass (workclassid, description, active) VALUES
            ('REPAIR', 'Repair', 'Y'), ('PREV', 'Preventive', 'Y'), ('OLD', 'Old class', 'N');
        INSERT INTO priority (priorityid, description, active) VALUES
            ('URG', 'Urgent', 'Y'), ('ROUT', 'Routine', 'Y'), ('LATER', 'Some day', 'N');
        INSERT INTO failurecode (failurecodeid, description, active) VALUES
            ('UTL', 'Unable to locate', 'Y'), ('BRK', 'Broken', 'Y'), ('OLD', 'Old code', 'N');
        INSERT INTO worktype (worktypeid, description, active, priorityid, utilitycodeid, workclassid, failurecodeid,
                              worequired, allowparts, showsignature) VALUES
            ('CM', 'Corrective', 'Y', 'URG', 'ELEC', 'REPAIR', 'BRK', 1, 1, 0),
            ('PM', 'Preventive', 'Y', 'ROUT', NULL, 'PREV', NULL, 0, 0, 1),
            ('XX', 'Retired', 'N', NULL, NULL, NULL, NULL, 0, 1, 0);
        INSERT INTO problemcategory (problemcategoryid, description) VALUES (11, 'Power'), (12, 'Mechanical');
        INSERT INTO problem (problemid, problemcategoryid, description) VALUES
            (21, 11, 'No power'), (22, 12, 'Door will not latch');
        INSERT INTO solutioncategory (solutioncategoryid, description) VALUES (31, 'Adjust');
        INSERT INTO solution (solutionid, solutioncategoryid, description) VALUES (41, 31, 'Tightened the latch');
        INSERT INTO setting (settingtype, settingdesc, settingvalue) VALUES
            ('HotSync', 'CreatorString', 'QKM2'), ('Option', 'Hide Work Group', '0'),
            ('PROCESS WORK ORDER FORM', 'Default TimeOnSite', '11:59:00 PM'), ('TR', 'SecurityAdmin', 'tradmin'),
            ('System', 'MaxRowCount', '100');

        INSERT INTO classcode (classcodeid, description, active, synctopalm) VALUES
            ('INFPUMP', 'Infusion pump', 'Y', 1), ('AHU', 'Air handler', 'Y', 0), ('PAGER', 'Pager', 'N', 1);
        INSERT INTO classcodeproblem (classcodeproblemid, classcodeid, description) VALUES
            (201, 'INFPUMP', 'Occlusion alarm'), (202, 'AHU', 'Belt squeals'), (203, 'PAGER', 'No signal');
        INSERT INTO classcodesolutioncategory (solutioncategoryid, classcodeid, description) VALUES
            (301, 'INFPUMP', 'Tubing'), (302, 'AHU', 'Drive');
        INSERT INTO classcodesolution (classcodesolutionid, classcodeid, description, solutioncategoryid) VALUES
            (401, 'INFPUMP', 'Replaced the set', 301), (402, 'INFPUMP', 'Cleaned the sensor', NULL),
            (403, 'AHU', 'New belt', 302);

        INSERT INTO minorloc (majorlocid, minorlocid, description, active)
        SELECT m.majorlocid, a.id, a.description || ' ' || m.majorlocid, a.active
          FROM majorloc m CROSS JOIN (VALUES ('ER', 'Emergency', 'Y'), ('ICU', 'Intensive care', 'Y'),
                                             ('OLD', 'Closed ward', 'N')) AS a (id, description, active);
        INSERT INTO building (majorlocid, buildingid, description, active)
        SELECT m.majorlocid, b.id, b.description || ' ' || m.majorlocid, b.active
          FROM majorloc m CROSS JOIN (VALUES ('TWR', 'Tower', 'Y'), ('ANX', 'Annex', 'N')) AS b (id, description, active);
        INSERT INTO floor (majorlocid, buildingid, floorid, description, active)
        SELECT b.majorlocid, b.buildingid, f.id, f.description, f.active
          FROM building b CROSS JOIN (VALUES ('01', 'Ground', 'Y'), ('02', 'Second', 'Y'), ('09', 'Roof', 'N'))
               AS f (id, description, active)
         WHERE b.buildingid = 'TWR';
        INSERT INTO costcenter (majorlocid, costcenterid, description, active)
        SELECT m.majorlocid, c.id, c.description || ' ' || m.majorlocid, c.active
          FROM majorloc m CROSS JOIN (VALUES ('4010', 'Emergency', 'Y'), ('4020', 'Intensive care', 'Y'),
                                             ('9999', 'Closed', 'N')) AS c (id, description, active);
        INSERT INTO room (majorlocid, buildingid, floorid, roomid, description, costcenterid, active)
        SELECT f.majorlocid, f.buildingid, f.floorid, r.id, r.description, '4010', r.active
          FROM floor f CROSS JOIN (VALUES ('101', 'Trauma bay', 'Y'), ('199', 'Store', 'N')) AS r (id, description, active)
         WHERE f.buildingid = 'TWR' AND f.floorid = '01';

        INSERT INTO employee (majorlocid, employeeid, lastname, firstname, passwordhash, workgroupid, palmpilotsn,
                              active, defaultlocation) VALUES
            ('MAIN', '1001', 'O''Brien', 'Patrick', '$2a$06$mainhash', 'BIOMED', 'SN-MAIN', 'Y', 1),
            ('MAIN', '1002', 'Nguyen', 'Linh', '$2a$06$linhhash', 'ELEC', 'SN-BOTH', 'Y', 1),
            ('MAIN', '1009', 'Larsen', 'Erik', NULL, 'HVAC', NULL, 'N', 0),
            ('NORTH', '2001', 'Fraser', 'Ian', '$2a$06$ianhash', 'HVAC', 'SN-NORTH', 'Y', 1),
            ('NORTH', '2002', 'Nguyen', 'Linh', '$2a$06$linhhash', 'BIOMED', 'SN-BOTH', 'Y', 0),
            ('EAST', '3001', 'Patel', NULL, '$2a$06$priyahash', NULL, 'O''SN', 'Y', 1),
            ('WEST', '4001', 'Okafor', 'Chidi', NULL, 'HVAC', NULL, 'Y', 0);

        INSERT INTO equipment (majorlocid, equipmentid, description, classcodeid, costcenterid, status)
        SELECT m.majorlocid, m.majorlocid || '-IP1', 'Infusion pump', 'INFPUMP', '4020', 'A' FROM majorloc m
        UNION ALL
        SELECT m.majorlocid, m.majorlocid || '-AHU', 'Air handler', 'AHU', '4010', 'A' FROM majorloc m
        UNION ALL
        SELECT m.majorlocid, m.majorlocid || '-OLD', 'Scrapped pump', 'INFPUMP', NULL, 'D' FROM majorloc m;
        INSERT INTO parts (majorlocid, partno, description, active)
        SELECT m.majorlocid, p.id, p.description, p.active
          FROM majorloc m CROSS JOIN (VALUES ('FUSE-5A', 'Fuse 5 A', 'Y'), ('OLD-1', 'Discontinued', 'N'))
               AS p (id, description, active);

        -- The work orders of MAIN: 100 assigned to 1001, 101 of his group,
        -- 102 of another group, 103 closed, 104 to 107 PM work orders of
        -- his group due today, in 10 days, in 40 days and without a date,
        -- 108 a PM of another group due today. 101 has work activity
        -- waiting. NORTH's 200 belongs to Linh's group there.
        INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, workgroupid, status, minorlocid, equipmentid,
                                 costcenterid, location, requestorname, reqphone, description, buildingid, floorid,
                                 roomid, systemid, subsystemid, pm, pmduedate, assignto, priority, worktype) VALUES
            ('MAIN', '100', '2025-03-01 08:00', 'HVAC', 'O', 'ER', 'MAIN-IP1', '4020', 'Bed 3', 'Joan McCarthy',
             'x4412', 'Pump alarms', 'TWR', '01', '101', 'ELEC', 'REPAIR', 0, NULL, '1001', 'URG', 'CM'),
            ('MAIN', '101', '2025-03-02 09:30', 'BIOMED', 'R', 'ICU', NULL, '4010', NULL, NULL, NULL,
             'Check the monitor', NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, 'ROUT', 'CM'),
            ('MAIN', '102', '2025-03-03 10:00', 'ELEC', 'O', NULL, NULL, NULL, NULL, NULL, NULL, 'Lamp out', NULL,
             NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL),
            ('MAIN', '103', '2025-03-04 10:00', 'BIOMED', 'C', NULL, NULL, NULL, NULL, NULL, NULL, 'Done', NULL,
             NULL, NULL, NULL, NULL, 0, NULL, '1001', NULL, NULL),
            ('MAIN', 'P104', '2025-03-05 07:00', 'BIOMED', 'O', NULL, 'MAIN-IP1', NULL, NULL, 'PM Scheduler', NULL,
             'Annual check', NULL, NULL, NULL, NULL, 'PREV', 1, current_date, NULL, 'ROUT', 'PM'),
            ('MAIN', 'P105', '2025-03-05 07:01', 'BIOMED', 'N', NULL, NULL, NULL, NULL, NULL, NULL, 'PM in ten days',
             NULL, NULL, NULL, NULL, NULL, 1, current_date + 10, NULL, NULL, 'PM'),
            ('MAIN', 'P106', '2025-03-05 07:02', 'BIOMED', 'O', NULL, NULL, NULL, NULL, NULL, NULL, 'PM in 40 days',
             NULL, NULL, NULL, NULL, NULL, 1, current_date + 40, NULL, NULL, 'PM'),
            ('MAIN', 'P107', '2025-03-05 07:03', 'BIOMED', 'O', NULL, NULL, NULL, NULL, NULL, NULL, 'PM without date',
             NULL, NULL, NULL, NULL, NULL, 1, NULL, NULL, NULL, 'PM'),
            ('MAIN', 'P108', '2025-03-05 07:04', 'HVAC', 'O', NULL, NULL, NULL, NULL, NULL, NULL, 'Other group PM',
             NULL, NULL, NULL, NULL, NULL, 1, current_date, NULL, NULL, 'PM'),
            ('NORTH', '200', '2025-03-06 11:00', 'BIOMED', 'O', 'ER', NULL, '4010', NULL, NULL, NULL, 'Pump door',
             NULL, NULL, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL);
        INSERT INTO event (majorlocid, workreqno, employeeid) VALUES ('MAIN', '101', '1001');
    )sql"));
}

// Copies every file under a folder into another, its subfolders made.
inline void CopyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

// The messages of a sync log, without their time stamps, in file order.
inline QStringList SyncLogMessages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList messages;
    for (QString line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // "mm/dd/yyyy hh:mm:ss  message", in quotes
        if (line.startsWith(QLatin1Char('"')) && line.endsWith(QLatin1Char('"')))
            line = line.mid(1, line.size() - 2);
        messages << line.mid(21);
    }
    return messages;
}

// A sync state over a user's handheld folder of its own, its 31 table files
// copied from the build's templates, its sync log in a file of its own and
// its log list kept in the order the lines were added.
class SyncFixture {
public:
    SyncFixture() : state([this](const QString& line) { list << line; }) {
        state.Settings.Directory = QStringLiteral(TANDREL_PACKAGE_FOLDER "/");
        state.Settings.CreatorString = QStringLiteral("QKM2");
        state.UserFolder = folder.path() + QLatin1Char('/');
        for (const QString& table : HandheldTables())
            EXPECT_TRUE(CopyTableTemplate(state, table, state.Settings.Directory, state.UserFolder))
                << list.join(' ').toStdString();
        state.SyncLog.OpenLog(folder.filePath(QStringLiteral("HotSynchLog.log")));
        state.SyncLog.CloseLog();
    }

    // The desktop file of a table.
    QString path(const QString& table) {
        QString name = table;
        return state.UserFolder + HandheldFileName(state, name);
    }
    QStringList log() const { return SyncLogMessages(state.SyncLog.path()); }
    // Forgets what the logs hold so far.
    void clearLogs() {
        list.clear();
        QFile::remove(state.SyncLog.path());
    }

    QTemporaryDir folder;
    QStringList list;
    clsSyncState state;
};

} // namespace tandrel::test

// The service-request sync program's literals and the exact text its work
// request sends.

#include "common/clsDatabase.h"
#include "requestsync/clsWorkRequest.h"
#include "requestsync/modRequestSync.h"

#include <gtest/gtest.h>

namespace tandrel::qrt {
namespace {

// Pins down, with no database connection, how text becomes SQL literals and how a work request
// becomes the single exec statement it sends. SqlValue is tried on its own first; the call text
// then shows the same quoting and NULL rule applied to the request's fields. The last test calls
// Add over a clsDatabase that was never connected, so only the failure path runs. Strings are
// compared exactly, so a changed blank or parameter order fails here.
TEST(SqlValue, BlankIsNullAndTextKeepsItsBlanksWithApostrophesDoubled) {
    const struct {
        const char* name;
        QString text;
        QString literal;
    } cases[] = {
        {"empty", QString(), QStringLiteral("NULL")},
        {"blanks", QStringLiteral("   "), QStringLiteral("NULL")},
        {"tab and blanks", QStringLiteral(" \t "), QStringLiteral("NULL")},
        {"plain", QStringLiteral("Door sticks"), QStringLiteral("'Door sticks'")},
        {"apostrophe", QStringLiteral("O'Brien's desk"), QStringLiteral("'O''Brien''s desk'")},
        {"blanks around", QStringLiteral("  Bed 3 "), QStringLiteral("'  Bed 3 '")},
        {"a line break stays", QStringLiteral("a\nb"), QStringLiteral("'a\nb'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SqlValue(c.text), c.literal);
    }
}

// The constructor wants a database, but building the text needs no connection. Fields left unset
// come out as NULL, and the leading blank of Location survives inside its quotes.
TEST(clsWorkRequest, TheCallTextOfARequestFromTheHandheld) {
    clsDatabase unused(ConnectionUse::Kept);
    clsWorkRequest request(unused);
    request.MajorLocID = QStringLiteral("MAIN");
    request.WorkGroupID = QStringLiteral("BIOMED");
    request.minorlocid = QStringLiteral("ER");
    request.EquipmentID = QStringLiteral("MAIN-IP1");
    request.costcenterid = QStringLiteral("4010");
    request.Location = QStringLiteral(" Bed 3");
    request.requestorname = QStringLiteral("Joan O'Hara");
    request.RequestorPhone = QStringLiteral("x4412");
    request.Description = QStringLiteral("Pump alarms");
    EXPECT_EQ(request.AddText(false),
              QStringLiteral("exec addWorkRequest @majorlocid ='MAIN', @departmentid =NULL, @workgroupid ='BIOMED', "
                             "@status =NULL, @minorlocid ='ER', @equipmentid ='MAIN-IP1', @costcenterid ='4010', "
                             "@location =' Bed 3', @requestorname ='Joan O''Hara', @requestorphone ='x4412', "
                             "@instructionno =NULL, @pmduedate =NULL, @description ='Pump alarms', @buildingid =NULL, "
                             "@floorid =NULL, @systemid =NULL, @subsystemid =NULL, @pm =0,@printed=0, @assignto=NULL, "
                             "@priority=NULL, @worktype=NULL, @hidden =0, @systemgenerated=0"));
    // The flags go in as bare 0 or 1, and AddText's argument becomes @systemgenerated: false gave
    // 0 above, true gives 1 here.
    request.PM = true;
    request.Printed = 1;
    request.Hidden = 1;
    EXPECT_TRUE(request.AddText(true).endsWith(
        QStringLiteral("@pm =1,@printed=1, @assignto=NULL, @priority=NULL, @worktype=NULL, @hidden =1, "
                       "@systemgenerated=1")));
}

// Connect is never called, so Add cannot succeed. It returns false and leaves the reason in
// ErrorMessage, unless the second argument is true; then the failure is thrown.
TEST(clsWorkRequest, AFailureIsItsMessageOrRaisedWhenAskedTo) {
    clsDatabase closed(ConnectionUse::Kept);
    clsWorkRequest request(closed);
    bool systemGenerated = false;
    EXPECT_FALSE(request.Add(systemGenerated));
    EXPECT_FALSE(request.ErrorMessage.isEmpty());
    EXPECT_ANY_THROW(request.Add(systemGenerated, true));
}

} // namespace
} // namespace tandrel::qrt

#pragma once

// The session manager: the HotSync Manager, its conduit and the handheld's
// side of a HotSync, in one. It runs one HotSync of a simulated handheld
// (HandheldDevice.h) with the program that holds the handheld's application
// in a sync folder (its endpoint, SatForms.h), over that creator's socket:
//
//   1. the greeting; the handheld's user joins the sync folder's user list
//      and its signature files go to the user's inkView folder there;
//   2. step 1, the start (phase 1), then one step per transfer the program
//      queued, in the order queued (each followed by its phase 3), then the
//      end (phase 2): every transfer succeeded or not;
//   3. once the program has handled the end, the handheld takes what the
//      HotSync sent (downloads and installations, staged until then).
//
// The handheld takes nothing when the HotSync does not end whole: when the
// program refuses it, when its end goes away (its endpoint released, the
// program closed or killed) or when the handheld itself goes away before the
// end (cut after a step). A transfer that fails is told in its phase 3 and
// in the end's status; the others are taken. The manager waits for the
// program to handle each event for as long as it takes: only the greeting
// has a time-out.
//
// The tests run it in their own process, handheldsim in its own; either
// way the event loop runs while it waits.

#include <QObject>
#include <QString>

namespace tandrel::session {

class HandheldDevice;

struct SyncOptions {
    QString syncFolder;               // empty: DefaultSyncFolder()
    QString creator;                  // empty: the handheld's one application
    int failTransfer = 0;             // the transfer of that number (from 1) fails, not carried out
    int cutAfter = 0;                 // the handheld goes away after the step of that number (from 1)
    int greetingMilliseconds = 10000; // for the program to take the connection and answer
};

struct SyncResult {
    enum class End {
        Whole,          // ended, every transfer done, all taken
        TransferFailed, // ended, a transfer failed; the others taken
        NoProgram,      // no program takes the application's HotSyncs there (or none answered)
        Refused,        // the program refused the HotSync
        ProgramGone,    // the program's end went away before the end
        Cut,            // the handheld went away after the step asked for
        Failed,         // the handheld could not begin (its user list, its signatures)
        TakingFailed,   // ended whole, but what was sent could not all be taken: the rest is
                        // taken when the handheld is opened next
    };
    End end = End::Failed;
    int steps = 0;
    int transfers = 0;
    int failedTransfers = 0;
    QString message; // why it did not end whole

    bool Taken() const { return end == End::Whole || end == End::TransferFailed; }
};

class HotSyncManager : public QObject {
    Q_OBJECT

public:
    explicit HotSyncManager(QObject* parent = nullptr) : QObject(parent) {}

    // Runs one HotSync of the handheld to its end, the event loop running
    // meanwhile. An application the handheld lacks, or none named for a
    // handheld of several, is a TandrelError; everything after is told in
    // the result.
    SyncResult Sync(HandheldDevice& device, const SyncOptions& options);

signals:
    // Each step as it is made, numbered from 1, in words.
    void Step(int number, const QString& text);
    // What the HotSync does besides its steps (the user list, the signature
    // files, what the handheld took).
    void Note(const QString& text);
};

} // namespace tandrel::session

#pragma once

// The sync folder: the folder of the HotSync Manager that the sync windows
// look for (it holds the marker file the main program's window checks), with
// the list of the users who synchronised there, each user's folder with the
// signature files of the user's handheld in inkView/, and per handheld
// application (creator) the socket of the one program that takes its
// HotSyncs, beside the lock file that makes it the only one.

#include <QString>
#include <vector>

namespace tandrel::session {

// The marker file that makes a folder a sync folder, and the conduit every
// transfer request names.
inline constexpr const char* kSyncFolderMarker = "Hotsync.exe";
inline constexpr const char* kConduitName = "Sddi_PalmDB.dll";

// The folder of the sessions when none is named: TANDREL_HOTSYNC_FOLDER, or
// "HotSync" in the program folder (TANDREL_PROGRAM_FOLDER, by default
// tandrel under the user's XDG data folder).
QString DefaultSyncFolder();

// True when the folder holds the marker (its name in any case).
bool IsSyncFolder(const QString& folder);
// Makes the folder a sync folder: the folder, the marker and an empty user
// list where they are missing. Errors name the folder.
void MakeSyncFolder(const QString& folder);

// A creator id: four letters or digits (QKM2, QRTV).
bool IsCreatorId(const QString& creator);
// A user's folder name in the sync folder: letters, digits, blanks, "-" and
// "_", at most 40 characters, not beginning with a blank.
bool IsUserFolderName(const QString& name);
// A HotSync user's name: 1 to 40 characters, no control character.
bool IsSyncUserName(const QString& name);

struct SyncUser {
    QString name;
    QString folder;
};

// The users who synchronised in the folder, in the order they first did.
std::vector<SyncUser> ReadSyncUsers(const QString& syncFolder);
// Enters the user into the list unless the name is there already, under the
// folder name asked for, or that name with a number when another user has
// it; the folder name as the list holds it. Errors name the folder.
QString JoinSyncUsers(const QString& syncFolder, const QString& user, const QString& folderName);

// The folder of a user's signature files: <sync folder>/<user folder>/inkView.
QString InkFolder(const QString& syncFolder, const QString& userFolder);
// The socket and the lock file of a creator in the sync folder.
QString CreatorSocket(const QString& syncFolder, const QString& creator);
QString CreatorLock(const QString& syncFolder, const QString& creator);
// The file that names the program holding a creator, for the message of a
// program that is refused.
QString CreatorHolder(const QString& syncFolder, const QString& creator);

} // namespace tandrel::session

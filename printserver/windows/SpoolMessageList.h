#pragma once

namespace tandrel {
class DataGrid;
}

namespace tandrel::spool {

// The window's message list: three columns, no header row, no grid lines,
// emptied, and from now on the place where LogMessage shows each message:
// at the top, a TAB starting the next cell. A list already holding AutoClear
// rows or more (AutoClear above 0) is emptied first; with AutoClear 0 or
// below it is never emptied. The columns are then fitted to their texts.
// Null: messages go to the log file alone.
void SetMessageList(DataGrid* list);
DataGrid* MessageList();

} // namespace tandrel::spool

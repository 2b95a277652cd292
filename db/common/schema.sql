-- The database's foundation: the extensions every subsystem relies on.

-- Codes, names and logins are compared without regard to letter case.
CREATE EXTENSION IF NOT EXISTS citext;

-- The columns that a user may choose for each configurable list, with their
-- captions. The list routines accept no other column names in their column
-- and sort lists, and select each column through its expression here. A
-- list's rows come as texts: datatype says which columns the program shows,
-- sorts and exports as dates ('date') or dates with their time ('datetime').
CREATE TABLE listcolumn (
    listname citext NOT NULL,
    columnname citext NOT NULL,
    caption text NOT NULL,
    sqlexpr text NOT NULL,
    seq integer NOT NULL,
    sortable integer NOT NULL DEFAULT 1 CHECK (sortable IN (0, 1)),
    datatype text NOT NULL DEFAULT 'text' CHECK (datatype IN ('text', 'date', 'datetime')),
    PRIMARY KEY (listname, columnname),
    UNIQUE (listname, seq)
);

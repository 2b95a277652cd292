-- The database's foundation: the extensions every subsystem relies on.

-- Codes, names and logins are compared without regard to letter case.
CREATE EXTENSION IF NOT EXISTS citext;

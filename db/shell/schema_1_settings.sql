-- Program-wide options: rows of a type, a name and a value.
CREATE TABLE setting (
    settingtype citext NOT NULL,
    settingdesc citext NOT NULL,
    settingvalue text,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    PRIMARY KEY (settingtype, settingdesc)
);

-- The fields of the service-request form, per site: whether each is shown and
-- required, and the label the site gives it. A field that is not editable
-- keeps its visibility and requirement; only its label may change.
CREATE TABLE qrtsetting (
    majorlocid citext NOT NULL REFERENCES majorloc (majorlocid),
    fieldname citext NOT NULL,
    visible integer NOT NULL DEFAULT 1 CHECK (visible IN (0, 1)),
    required integer NOT NULL DEFAULT 0 CHECK (required IN (0, 1)),
    userlabel text,
    editable integer NOT NULL DEFAULT 1 CHECK (editable IN (0, 1)),
    generallabel text,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    PRIMARY KEY (majorlocid, fieldname)
);

-- The program's security: security groups, the users (each one a database
-- login of the same name, in lower case), the sites each user works at, and
-- the windows and commands ("objects") that each group may use.

CREATE TABLE appgroup (
    appgroupid serial PRIMARY KEY,
    groupname citext NOT NULL UNIQUE CHECK (btrim(groupname) <> ''),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);

-- A user of the program. The login name keeps the letter case the user was
-- given; the login itself is its lower-case form. passwordhash is the
-- program's own salted hash of the password (NULL for a user made outside
-- the program); the login's password lives with the login alone.
CREATE TABLE appuser (
    appuserid serial PRIMARY KEY,
    firstname varchar(25),
    lastname varchar(25),
    loginname citext NOT NULL UNIQUE CHECK (btrim(loginname) <> ''),
    passwordhash text,
    appgroupid integer NOT NULL REFERENCES appgroup (appgroupid),
    administrator smallint NOT NULL DEFAULT 0 CHECK (administrator IN (0, 1)),
    disabled smallint NOT NULL DEFAULT 0 CHECK (disabled IN (0, 1)),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);
CREATE INDEX appuser_appgroupid_idx ON appuser (appgroupid);

-- The sites a user works at; the default one is where the program starts.
CREATE TABLE appuserlocation (
    appuserid integer NOT NULL REFERENCES appuser (appuserid) ON DELETE CASCADE,
    majorlocid citext NOT NULL REFERENCES majorloc (majorlocid) ON UPDATE CASCADE,
    defaultlocation smallint NOT NULL DEFAULT 0 CHECK (defaultlocation IN (0, 1)),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    PRIMARY KEY (appuserid, majorlocid)
);
CREATE UNIQUE INDEX appuserlocation_one_default_idx ON appuserlocation (appuserid) WHERE defaultlocation = 1;
CREATE INDEX appuserlocation_majorlocid_idx ON appuserlocation (majorlocid);

-- A window or command whose use a group may be allowed or denied, known by
-- the name the program asks about ("frmAppUser", "frmAppUser.cmdApply").
CREATE TABLE appobject (
    appobjectid serial PRIMARY KEY,
    objectname citext NOT NULL UNIQUE,
    userdescription text,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp())
);

-- A group's answer for an object. No row: not allowed.
CREATE TABLE apppermission (
    appgroupid integer NOT NULL REFERENCES appgroup (appgroupid) ON DELETE CASCADE,
    appobjectid integer NOT NULL REFERENCES appobject (appobjectid) ON DELETE CASCADE,
    allow boolean NOT NULL,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    PRIMARY KEY (appgroupid, appobjectid)
);
CREATE INDEX apppermission_appobjectid_idx ON apppermission (appobjectid);

-- Every database has the Administrators group, as group 1; the groups made
-- later are numbered after it.
INSERT INTO appgroup (appgroupid, groupname, lastupdateuser) VALUES (1, 'Administrators', 'setup');
SELECT setval(pg_get_serial_sequence('appgroup', 'appgroupid'), 1);

-- Makes the objects of a subsystem known: each name not yet present is added
-- with its description (the name itself when none is given), and the
-- Administrators group is allowed every named object it has no answer for
-- yet. A subsystem calls it from its own schema file.
CREATE FUNCTION tr_register_permission_objects(names text[], descriptions text[] DEFAULT NULL)
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF descriptions IS NOT NULL AND cardinality(descriptions) <> cardinality(names) THEN
        RAISE EXCEPTION 'There are % object names but % descriptions.', cardinality(names), cardinality(descriptions)
            USING ERRCODE = 'TR002';
    END IF;
    INSERT INTO appobject (objectname, userdescription)
    SELECT n.name, coalesce(descriptions[n.i], n.name)
      FROM unnest(names) WITH ORDINALITY AS n (name, i)
    ON CONFLICT (objectname) DO NOTHING;
    INSERT INTO apppermission (appgroupid, appobjectid, allow)
    SELECT g.appgroupid, o.appobjectid, true
      FROM appgroup g
      JOIN appobject o ON o.objectname = ANY (names::citext[])
     WHERE g.groupname = 'Administrators'
    ON CONFLICT DO NOTHING;
END $$;

SELECT tr_register_permission_objects(
    ARRAY['frmAppUser', 'frmAppUser.cmdApply', 'frmAppUser.cmdDelete', 'frmAppUser.cmdNew',
          'frmAppGroup', 'frmAppGroup.cmdApply', 'frmAppGroup.cmdDelete', 'frmAppGroup.cmdNew',
          'frmAppPermission', 'frmAppPermission.cmdApply', 'frmAppPermission.cmdSearch',
          'frmAppPermission.cboSelAppGroup', 'frmAppPermission.vsfAppPermissions',
          'frmProgramSettings', 'frmProgramSettings.cmdApply',
          'frmQRTSetting', 'frmQRTSetting.cmdOK',
          'frmMainMDI.mnuReopen'],
    ARRAY['Users window', 'Users window: Apply', 'Users window: Delete', 'Users window: New',
          'Security Groups window', 'Security Groups window: Apply', 'Security Groups window: Delete',
          'Security Groups window: New',
          'Permissions window', 'Permissions window: Apply', 'Permissions window: Search',
          'Permissions window: choose a group', 'Permissions window: permission list',
          'Program Settings window', 'Program Settings window: Apply',
          'Service Request Settings window', 'Service Request Settings window: OK',
          'Main window: Reopen menu']);

-- Demo users and groups. setup.sh makes the logins demo and tradmin; their
-- passwords live with the logins, so the rows carry no password hash.
-- Technicians may not open the security and settings windows.

INSERT INTO appgroup (groupname, lastupdateuser) VALUES ('Technicians', 'setup');

INSERT INTO apppermission (appgroupid, appobjectid, allow)
SELECT g.appgroupid, o.appobjectid, false
  FROM appgroup g
  JOIN appobject o ON o.objectname IN ('frmAppUser', 'frmAppGroup', 'frmAppPermission', 'frmProgramSettings',
                                       'frmQRTSetting')
 WHERE g.groupname = 'Technicians';

INSERT INTO appuser (firstname, lastname, loginname, passwordhash, appgroupid, administrator, disabled, lastupdateuser)
SELECT u.firstname, u.lastname, u.loginname, NULL, g.appgroupid, 1, 0, 'setup'
  FROM (VALUES ('Demo', 'User', 'demo'),
               ('Security', 'Administrator', 'tradmin')) AS u (firstname, lastname, loginname)
  JOIN appgroup g ON g.groupname = 'Administrators';

INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation, lastupdateuser)
SELECT u.appuserid, l.majorlocid, l.defaultlocation, 'setup'
  FROM (VALUES ('demo', 'MAIN', 1), ('demo', 'NORTH', 0), ('demo', 'KVPARTS', 0),
               ('tradmin', 'MAIN', 1)) AS l (loginname, majorlocid, defaultlocation)
  JOIN appuser u ON u.loginname = l.loginname::citext;

-- The login that the Users and Security Groups windows work under.
INSERT INTO setting (settingtype, settingdesc, settingvalue, lastupdateuser) VALUES
    ('TR', 'SecurityAdmin', 'tradmin', 'setup');

-- The service-request sync program's user: setup.sh makes its login
-- reqferry. It works at the sites of the demo's request handhelds, since
-- addWorkRequest makes work requests only at the caller's sites.
INSERT INTO appuser (firstname, lastname, loginname, passwordhash, appgroupid, administrator, disabled, lastupdateuser)
SELECT 'Request', 'Sync', 'reqferry', NULL, g.appgroupid, 0, 0, 'setup'
  FROM appgroup g
 WHERE g.groupname = 'Technicians';

INSERT INTO appuserlocation (appuserid, majorlocid, defaultlocation, lastupdateuser)
SELECT u.appuserid, l.majorlocid, l.defaultlocation, 'setup'
  FROM (VALUES ('MAIN', 1), ('NORTH', 0)) AS l (majorlocid, defaultlocation)
  JOIN appuser u ON u.loginname = 'reqferry';

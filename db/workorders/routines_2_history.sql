-- Readers and the writer of work history (the weekly labour grids have
-- theirs in routines_5_hours.sql). Callers read the columns by position, so
-- the order of each RETURNS TABLE is the interface.
--
-- Dates travel as 'mm/dd/yyyy' texts both ways.

-- The history rows of a site that a search finds. The readers list them
-- most recent work first.
-- Every criterion left out (NULL) takes any row; the texts follow the common
-- search rule (a text holding % or _ is a pattern, anything else must match
-- whole, letter case never matters). The date range takes whole days: work
-- done at any time of the end date is in. A row without a complete date is
-- found only by a search without dates. Without a site nothing is found.
CREATE FUNCTION tr_workhistory_found(
    majorlocid    text,
    startdate     date,
    enddate       date,
    employeeid    text,
    costcenterid  text,
    equipmentid   text,
    workreqno     text,
    workhistoryid integer)
RETURNS SETOF workhistory
LANGUAGE sql STABLE
AS $$
    SELECT h.*
      FROM workhistory h
     WHERE h.majorlocid = tr_workhistory_found.majorlocid::citext
       AND (tr_workhistory_found.startdate IS NULL OR h.completedate >= tr_workhistory_found.startdate)
       AND (tr_workhistory_found.enddate IS NULL OR h.completedate < tr_workhistory_found.enddate + 1)
       AND tr_matches(h.employeeid, tr_workhistory_found.employeeid)
       AND tr_matches(h.costcenterid, tr_workhistory_found.costcenterid)
       AND tr_matches(h.equipmentid, tr_workhistory_found.equipmentid)
       AND tr_matches(h.workreqno, tr_workhistory_found.workreqno)
       AND (tr_workhistory_found.workhistoryid IS NULL OR h.workhistoryid = tr_workhistory_found.workhistoryid)
$$;

-- The total cost of the parts used on each history row.
CREATE FUNCTION tr_workhistory_partscost(workhistoryid integer)
RETURNS numeric
LANGUAGE sql STABLE
AS $$
    SELECT coalesce(sum(p.qtycost), 0)::numeric(19, 4)
      FROM partsused p
     WHERE p.workhistoryid = tr_workhistory_partscost.workhistoryid
$$;

-- The history browser's search and its record load (one id). Columns 19 and
-- 27, which the browser carries but never shows, hold the employee's name and
-- the total cost of the parts used. The last two are the row's change token,
-- which updworkhistory asks back, and the login that last changed it.
CREATE FUNCTION retworkhistory(
    startdate     date    DEFAULT NULL,
    enddate       date    DEFAULT NULL,
    employeeid    text    DEFAULT NULL,
    costcenterid  text    DEFAULT NULL,
    majorlocid    text    DEFAULT NULL,
    workreqno     text    DEFAULT NULL,
    equipmentid   text    DEFAULT NULL,
    workhistoryid integer DEFAULT NULL)
RETURNS TABLE (
    r_workhistoryid integer,
    r_departmentid  text,
    r_requestdate   text,
    r_priorityid    text,
    r_majorlocid    text,
    r_minorlocid    text,
    r_costcenterid  text,
    r_equipmentid   text,
    r_worktypeid    text,
    r_workreqno     text,
    r_requestorname text,
    r_reqphone      text,
    r_instructionno text,
    r_scheduledate  text,
    r_location      text,
    r_completedate  text,
    r_completetime  integer,
    r_employeeid    text,
    r_employeename  text,
    r_failurecodeid text,
    r_workgroupid   text,
    r_workclassid   text,
    r_utilitycodeid text,
    r_vendorno      text,
    r_problem       text,
    r_solution      text,
    r_partscost     numeric,
    r_timeonsite    text,
    r_eventid       integer,
    r_complete      integer,
    r_chargeable    integer,
    r_lastupdatedate text,
    r_lastupdateuser text)
LANGUAGE sql STABLE
AS $$
    SELECT h.workhistoryid, h.departmentid::text, to_char(h.requestdate, 'MM/DD/YYYY'), h.priorityid::text,
           h.majorlocid::text, h.minorlocid::text, h.costcenterid::text, h.equipmentid::text, h.worktypeid::text,
           h.workreqno::text, h.requestorname, h.reqphone, h.instructionno::text,
           to_char(h.scheduledate, 'MM/DD/YYYY'), h.location, to_char(h.completedate, 'MM/DD/YYYY'),
           h.completetime, h.employeeid::text, nullif(concat_ws(', ', e.lastname, e.firstname), ''),
           h.failurecodeid::text, h.workgroupid::text, h.workclassid::text, h.utilitycodeid::text,
           h.vendorno::text, h.problem, h.solution, tr_workhistory_partscost(h.workhistoryid),
           to_char(h.timeonsite, 'HH12:MI:SS AM'), h.eventid, h.complete, h.chargeable,
           tr_token(h.lastupdatedate), h.lastupdateuser::text
      FROM tr_workhistory_found(retworkhistory.majorlocid, retworkhistory.startdate, retworkhistory.enddate,
                                retworkhistory.employeeid, retworkhistory.costcenterid, retworkhistory.equipmentid,
                                retworkhistory.workreqno, retworkhistory.workhistoryid) AS h
      LEFT JOIN employee e ON e.majorlocid = h.majorlocid AND e.employeeid = h.employeeid
     ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC
$$;

-- A date the history browser sends back for a stored date and time: the
-- browser shows the day alone, so the same day keeps the stored time of day,
-- and another day takes it over (the time the work was done stays).
CREATE FUNCTION tr_wh_day(sent date, stored timestamp)
RETURNS timestamp
LANGUAGE sql IMMUTABLE AS $$
    SELECT CASE
        WHEN sent IS NULL THEN NULL
        WHEN stored IS NOT NULL AND sent = stored::date THEN stored
        ELSE sent + coalesce(stored::time, time '00:00')
    END
$$;

-- A 0/1 flag of a history record: none keeps the stored one.
CREATE FUNCTION tr_wh_flag(value integer, stored integer, name text)
RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
    IF value IS NOT NULL AND value NOT IN (0, 1) THEN
        RAISE EXCEPTION 'The % flag of a work history record is 0 or 1, not %.', name, value USING ERRCODE = 'TR002';
    END IF;
    RETURN coalesce(value, stored);
END $$;

-- The history browser's correction of one record, at the record's own site,
-- which must be one of the caller's user locations: a record is never moved
-- to another site (its parts used and codes belong to that site). The token
-- must be the one read; the department, the PM instruction and the work
-- activity behind the record are not changed here. The change is recorded
-- under the session's login, whatever login is sent. Gives the new token.
--
-- Refusals: TR001 the record was changed since it was read (or no token was
-- sent), TR002 a value cannot be taken (an unknown code among them), TR004
-- the record does not exist at that site, TR005 the site is not one of the
-- caller's.
CREATE FUNCTION updworkhistory(
    workhistoryid  integer DEFAULT NULL,
    requestdate    date    DEFAULT NULL,
    priorityid     text    DEFAULT NULL,
    majorlocid     text    DEFAULT NULL,
    minorlocid     text    DEFAULT NULL,
    costcenterid   text    DEFAULT NULL,
    equipmentid    text    DEFAULT NULL,
    worktypeid     text    DEFAULT NULL,
    workreqno      text    DEFAULT NULL,
    requestorname  text    DEFAULT NULL,
    requestorphone text    DEFAULT NULL,
    scheduledate   date    DEFAULT NULL,
    location       text    DEFAULT NULL,
    completedate   date    DEFAULT NULL,
    completetime   numeric DEFAULT NULL,
    employeeid     text    DEFAULT NULL,
    failurecodeid  text    DEFAULT NULL,
    workgroupid    text    DEFAULT NULL,
    workclassid    text    DEFAULT NULL,
    utilitycodeid  text    DEFAULT NULL,
    vendorno       text    DEFAULT NULL,
    problem        text    DEFAULT NULL,
    solution       text    DEFAULT NULL,
    timeonsite     time    DEFAULT NULL,
    chargeable     integer DEFAULT NULL,
    complete       integer DEFAULT NULL,
    lastupdatedate text    DEFAULT NULL,
    lastupdateuser text    DEFAULT NULL)
RETURNS TABLE (r_lastupdatedate text)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(updworkhistory.majorlocid);
    old workhistory;
    stamp timestamp(3);
    fkname text;
    fkdetail text;
    caption text;
    keytext text;
BEGIN
    PERFORM tr_require_site(site);
    IF updworkhistory.workhistoryid IS NULL THEN
        RAISE EXCEPTION 'Name the work history record.' USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO old FROM workhistory h
     WHERE h.workhistoryid = updworkhistory.workhistoryid AND h.majorlocid = site
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work history record % does not exist at %.', updworkhistory.workhistoryid, site
            USING ERRCODE = 'TR004';
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updworkhistory.lastupdatedate);
    stamp := tr_next_stamp(old.lastupdatedate);
    UPDATE workhistory h
       SET requestdate = tr_wh_day(updworkhistory.requestdate, old.requestdate),
           priorityid = tr_wo_text(updworkhistory.priorityid),
           minorlocid = tr_wo_text(updworkhistory.minorlocid),
           costcenterid = tr_wo_text(updworkhistory.costcenterid),
           equipmentid = tr_wo_text(updworkhistory.equipmentid),
           worktypeid = tr_wo_text(updworkhistory.worktypeid),
           workreqno = tr_wo_text(updworkhistory.workreqno),
           requestorname = tr_wo_text(updworkhistory.requestorname),
           reqphone = tr_wo_text(updworkhistory.requestorphone),
           scheduledate = updworkhistory.scheduledate,
           location = tr_wo_text(updworkhistory.location),
           completedate = tr_wh_day(updworkhistory.completedate, old.completedate),
           completetime = tr_ev_minutes(updworkhistory.completetime),
           employeeid = tr_wo_text(updworkhistory.employeeid),
           failurecodeid = tr_wo_text(updworkhistory.failurecodeid),
           workgroupid = tr_wo_text(updworkhistory.workgroupid),
           workclassid = tr_wo_text(updworkhistory.workclassid),
           utilitycodeid = tr_wo_text(updworkhistory.utilitycodeid),
           vendorno = tr_wo_text(updworkhistory.vendorno),
           problem = tr_wo_text(updworkhistory.problem),
           solution = tr_wo_text(updworkhistory.solution),
           timeonsite = updworkhistory.timeonsite,
           chargeable = tr_wh_flag(updworkhistory.chargeable, old.chargeable, 'chargeable'),
           complete = tr_wh_flag(updworkhistory.complete, old.complete, 'complete'),
           lastupdatedate = stamp,
           lastupdateuser = session_user
     WHERE h.workhistoryid = old.workhistoryid;
    RETURN QUERY SELECT tr_token(stamp);
EXCEPTION WHEN foreign_key_violation THEN
    -- An unknown code in the browser's words: 'Employee "1009" is not on
    -- file at MAIN.'
    GET STACKED DIAGNOSTICS fkname = CONSTRAINT_NAME, fkdetail = PG_EXCEPTION_DETAIL;
    caption := CASE fkname
        WHEN 'workhistory_priorityid_fkey' THEN 'Priority'
        WHEN 'workhistory_worktypeid_fkey' THEN 'Work type'
        WHEN 'workhistory_failurecodeid_fkey' THEN 'Action code'
        WHEN 'workhistory_workgroupid_fkey' THEN 'Work group'
        WHEN 'workhistory_workclassid_fkey' THEN 'Work class'
        WHEN 'workhistory_utilitycodeid_fkey' THEN 'Utility code'
        WHEN 'workhistory_vendorno_fkey' THEN 'Vendor'
        WHEN 'workhistory_majorlocid_minorlocid_fkey' THEN 'Minor location'
        WHEN 'workhistory_majorlocid_costcenterid_fkey' THEN 'Cost center'
        WHEN 'workhistory_majorlocid_equipmentid_fkey' THEN 'Equipment'
        WHEN 'workhistory_majorlocid_employeeid_fkey' THEN 'Employee'
        WHEN 'workhistory_majorlocid_workreqno_fkey' THEN 'Work order'
    END;
    keytext := substring(fkdetail FROM '\)=\((.*)\) is not present');
    IF caption IS NULL OR keytext IS NULL THEN
        RAISE;
    END IF;
    IF fkname LIKE 'workhistory\_majorlocid\_%' THEN
        RAISE EXCEPTION '% "%" is not on file at %.', caption, substr(keytext, length(site) + 3), site
            USING ERRCODE = 'TR002';
    END IF;
    RAISE EXCEPTION '% "%" is not on file.', caption, keytext USING ERRCODE = 'TR002';
END $$;

-- The completed work order list: work order number, complete date, cost
-- centre, equipment, solution, history id and the id of the work activity
-- record the history came from.
CREATE FUNCTION retworkrequesthistory(
    startdate    date DEFAULT NULL,
    enddate      date DEFAULT NULL,
    employeeid   text DEFAULT NULL,
    costcenterid text DEFAULT NULL,
    equipmentid  text DEFAULT NULL,
    workreqno    text DEFAULT NULL,
    majorlocid   text DEFAULT NULL)
RETURNS TABLE (
    r_workreqno     text,
    r_completedate  text,
    r_costcenterid  text,
    r_equipmentid   text,
    r_solution      text,
    r_workhistoryid integer,
    r_eventid       integer)
LANGUAGE sql STABLE
AS $$
    SELECT h.workreqno::text, to_char(h.completedate, 'MM/DD/YYYY'), h.costcenterid::text, h.equipmentid::text,
           h.solution, h.workhistoryid, h.eventid
      FROM tr_workhistory_found(retworkrequesthistory.majorlocid, retworkrequesthistory.startdate,
                                retworkrequesthistory.enddate, retworkrequesthistory.employeeid,
                                retworkrequesthistory.costcenterid, retworkrequesthistory.equipmentid,
                                retworkrequesthistory.workreqno, NULL) AS h
     ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC
$$;

-- The spreadsheet export of the same search. The column names are the
-- spreadsheet's headings; the first seven columns are those of the list, and
-- the seventh, an internal id, is hidden by the export. The names must not
-- hold "|", which separates them in the export's column layout.
CREATE FUNCTION retfullworkorderhistory(
    startdate    date DEFAULT NULL,
    enddate      date DEFAULT NULL,
    employeeid   text DEFAULT NULL,
    costcenterid text DEFAULT NULL,
    equipmentid  text DEFAULT NULL,
    workreqno    text DEFAULT NULL,
    majorlocid   text DEFAULT NULL)
RETURNS TABLE (
    "Work Order No."          text,
    "Complete Date"           text,
    "Cost Center"             text,
    "Equipment ID"            text,
    "Solution"                text,
    "History ID"              integer,
    "Event ID"                integer,
    "Cost Center Description" text,
    "Employee No."            text,
    "Employee Name"           text,
    "Work Minutes"            integer,
    "Time On Site"            text,
    "Request Date"            text,
    "Requestor"               text,
    "Requestor Phone"         text,
    "Department"              text,
    "Minor Location"          text,
    "Location"                text,
    "Priority"                text,
    "Work Type"               text,
    "Action Code"             text,
    "Work Group"              text,
    "Work Class"              text,
    "Utility Code"            text,
    "Vendor"                  text,
    "PM Instruction"          text,
    "PM Schedule Date"        text,
    "Problem"                 text,
    "Action Taken"            text,
    "Parts Cost"              numeric,
    "Complete"                text,
    "Chargeable"              text)
LANGUAGE sql STABLE
AS $$
    SELECT h.workreqno::text, to_char(h.completedate, 'MM/DD/YYYY'), h.costcenterid::text, h.equipmentid::text,
           h.solution, h.workhistoryid, h.eventid,
           cc.description, h.employeeid::text, nullif(concat_ws(', ', e.lastname, e.firstname), ''),
           h.completetime, to_char(h.timeonsite, 'HH12:MI AM'),
           to_char(h.requestdate, 'MM/DD/YYYY'), h.requestorname, h.reqphone,
           coalesce(d.description, h.departmentid::text), coalesce(ml.description, h.minorlocid::text),
           h.location, coalesce(pr.description, h.priorityid::text), coalesce(wt.description, h.worktypeid::text),
           coalesce(fc.description, h.failurecodeid::text), coalesce(wg.description, h.workgroupid::text),
           coalesce(wc.description::text, h.workclassid::text), coalesce(uc.description::text, h.utilitycodeid::text),
           coalesce(v.name::text, h.vendorno::text), h.instructionno::text, to_char(h.scheduledate, 'MM/DD/YYYY'),
           h.problem, h.action, tr_workhistory_partscost(h.workhistoryid),
           CASE h.complete WHEN 1 THEN 'Yes' ELSE 'No' END,
           CASE h.chargeable WHEN 1 THEN 'Yes' ELSE 'No' END
      FROM tr_workhistory_found(retfullworkorderhistory.majorlocid, retfullworkorderhistory.startdate,
                                retfullworkorderhistory.enddate, retfullworkorderhistory.employeeid,
                                retfullworkorderhistory.costcenterid, retfullworkorderhistory.equipmentid,
                                retfullworkorderhistory.workreqno, NULL) AS h
      LEFT JOIN costcenter cc ON cc.majorlocid = h.majorlocid AND cc.costcenterid = h.costcenterid
      LEFT JOIN employee e ON e.majorlocid = h.majorlocid AND e.employeeid = h.employeeid
      LEFT JOIN department d ON d.departmentid = h.departmentid
      LEFT JOIN minorloc ml ON ml.majorlocid = h.majorlocid AND ml.minorlocid = h.minorlocid
      LEFT JOIN priority pr ON pr.priorityid = h.priorityid
      LEFT JOIN worktype wt ON wt.worktypeid = h.worktypeid
      LEFT JOIN failurecode fc ON fc.failurecodeid = h.failurecodeid
      LEFT JOIN workgroup wg ON wg.workgroupid = h.workgroupid
      LEFT JOIN workclass wc ON wc.workclassid = h.workclassid
      LEFT JOIN utilitycode uc ON uc.utilitycodeid = h.utilitycodeid
      LEFT JOIN vendor v ON v.vendorno = h.vendorno
     ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC
$$;

-- The parts used on a history record, by the day used and then as booked: id,
-- part number, description, quantity, unit cost and extended cost. What is
-- stored is the cost of the whole quantity; the unit cost follows from it.
CREATE FUNCTION retpartsusedlisth(workhistoryid integer DEFAULT NULL)
RETURNS TABLE (
    r_partsusedid integer,
    r_partno      text,
    r_description text,
    r_qty         integer,
    r_price       numeric,
    r_extprice    numeric)
LANGUAGE sql STABLE
AS $$
    SELECT u.partsusedid, u.partno::text, p.description, u.qty, round(u.qtycost / u.qty, 4), u.qtycost
      FROM partsused u
      LEFT JOIN parts p ON p.majorlocid = u.majorlocid AND p.partno = u.partno
     WHERE u.workhistoryid = retpartsusedlisth.workhistoryid
     ORDER BY u.dateused, u.partsusedid
$$;

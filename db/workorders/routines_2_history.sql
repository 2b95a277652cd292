-- Readers of work history and of the weekly labour grids, and the writers of
-- the grids' day cells. Callers read the columns by position, so the order of
-- each RETURNS TABLE is the interface.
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
-- the total cost of the parts used.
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
    r_chargeable    integer)
LANGUAGE sql STABLE
AS $$
    SELECT h.workhistoryid, h.departmentid::text, to_char(h.requestdate, 'MM/DD/YYYY'), h.priorityid::text,
           h.majorlocid::text, h.minorlocid::text, h.costcenterid::text, h.equipmentid::text, h.worktypeid::text,
           h.workreqno::text, h.requestorname, h.reqphone, h.instructionno::text,
           to_char(h.scheduledate, 'MM/DD/YYYY'), h.location, to_char(h.completedate, 'MM/DD/YYYY'),
           h.completetime, h.employeeid::text, nullif(concat_ws(', ', e.lastname, e.firstname), ''),
           h.failurecodeid::text, h.workgroupid::text, h.workclassid::text, h.utilitycodeid::text,
           h.vendorno::text, h.problem, h.solution, tr_workhistory_partscost(h.workhistoryid),
           to_char(h.timeonsite, 'HH12:MI:SS AM'), h.eventid, h.complete, h.chargeable
      FROM tr_workhistory_found(retworkhistory.majorlocid, retworkhistory.startdate, retworkhistory.enddate,
                                retworkhistory.employeeid, retworkhistory.costcenterid, retworkhistory.equipmentid,
                                retworkhistory.workreqno, retworkhistory.workhistoryid) AS h
      LEFT JOIN employee e ON e.majorlocid = h.majorlocid AND e.employeeid = h.employeeid
     ORDER BY h.completedate DESC NULLS LAST, h.workhistoryid DESC
$$;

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

-- The Sunday that starts the week of a date.
CREATE FUNCTION tr_week_sunday(day date)
RETURNS date
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT day - extract(dow FROM day)::integer
$$;

-- Hours as the grids show them: 7.50 as "7.5", 8.00 as "8".
CREATE FUNCTION tr_hours_text(hours numeric)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT trim_scale(hours)::text
$$;

-- The headings of a week grid's day columns: "Sun 03/09" ... "Sat 03/15".
CREATE FUNCTION tr_week_heading(sunday date, day integer)
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT to_char(sunday + day, 'Dy MM/DD')
$$;

-- The time sheet of the week (Sunday to Saturday) of a date: first a heading
-- row, then one row per employee of the site (the active ones, and any other
-- with hours in that week), by name: employee id, name, and the hours of
-- Sunday to Saturday (empty for a day without hours). Column 1 is the row's
-- place (0 for the headings) and is not shown. A site without employees gives
-- no rows at all, not even the headings. Without a date, the current week.
CREATE FUNCTION rettimesheetlist(majorlocid text DEFAULT NULL, workdate date DEFAULT NULL)
RETURNS TABLE (
    r_row        integer,
    r_employeeid text,
    r_name       text,
    r_sunday     text,
    r_monday     text,
    r_tuesday    text,
    r_wednesday  text,
    r_thursday   text,
    r_friday     text,
    r_saturday   text)
LANGUAGE sql STABLE
AS $$
    WITH week AS (
        SELECT tr_week_sunday(coalesce(rettimesheetlist.workdate, current_date)) AS sunday
    ), body AS (
        SELECT row_number() OVER (ORDER BY lower(e.lastname), lower(e.firstname), e.employeeid)::integer AS r,
               e.employeeid::text AS id, nullif(concat_ws(', ', e.lastname, e.firstname), '') AS name,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday)) AS d0,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 1)) AS d1,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 2)) AS d2,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 3)) AS d3,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 4)) AS d4,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 5)) AS d5,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 6)) AS d6
          FROM week w
          JOIN employee e ON e.majorlocid = rettimesheetlist.majorlocid::citext
          LEFT JOIN timesheet t ON t.majorlocid = e.majorlocid AND t.employeeid = e.employeeid
                               AND t.workdate BETWEEN w.sunday AND w.sunday + 6
         GROUP BY e.majorlocid, e.employeeid, e.lastname, e.firstname, e.active
        HAVING e.active = 'Y' OR count(t.workdate) > 0
    )
    SELECT 0, 'Employee No.', 'Name',
           tr_week_heading(w.sunday, 0), tr_week_heading(w.sunday, 1), tr_week_heading(w.sunday, 2),
           tr_week_heading(w.sunday, 3), tr_week_heading(w.sunday, 4), tr_week_heading(w.sunday, 5),
           tr_week_heading(w.sunday, 6)
      FROM week w
     WHERE EXISTS (SELECT 1 FROM body)
    UNION ALL
    SELECT r, id, name, d0, d1, d2, d3, d4, d5, d6 FROM body
     ORDER BY 1
$$;

-- The cost-centre hours of the week of a date, laid out as the time sheet:
-- one row per cost centre of the site (the active ones, and any other with
-- hours in that week), by code: cost centre, description, Sunday to Saturday.
CREATE FUNCTION retcostcenterhourslist(majorlocid text DEFAULT NULL, workdate date DEFAULT NULL)
RETURNS TABLE (
    r_row          integer,
    r_costcenterid text,
    r_description  text,
    r_sunday       text,
    r_monday       text,
    r_tuesday      text,
    r_wednesday    text,
    r_thursday     text,
    r_friday       text,
    r_saturday     text)
LANGUAGE sql STABLE
AS $$
    WITH week AS (
        SELECT tr_week_sunday(coalesce(retcostcenterhourslist.workdate, current_date)) AS sunday
    ), body AS (
        SELECT row_number() OVER (ORDER BY c.costcenterid)::integer AS r,
               c.costcenterid::text AS id, c.description AS name,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday)) AS d0,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 1)) AS d1,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 2)) AS d2,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 3)) AS d3,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 4)) AS d4,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 5)) AS d5,
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 6)) AS d6
          FROM week w
          JOIN costcenter c ON c.majorlocid = retcostcenterhourslist.majorlocid::citext
          LEFT JOIN costcenterhours t ON t.majorlocid = c.majorlocid AND t.costcenterid = c.costcenterid
                                     AND t.workdate BETWEEN w.sunday AND w.sunday + 6
         GROUP BY c.majorlocid, c.costcenterid, c.description, c.active
        HAVING c.active = 'Y' OR count(t.workdate) > 0
    )
    SELECT 0, 'Cost Center', 'Description',
           tr_week_heading(w.sunday, 0), tr_week_heading(w.sunday, 1), tr_week_heading(w.sunday, 2),
           tr_week_heading(w.sunday, 3), tr_week_heading(w.sunday, 4), tr_week_heading(w.sunday, 5),
           tr_week_heading(w.sunday, 6)
      FROM week w
     WHERE EXISTS (SELECT 1 FROM body)
    UNION ALL
    SELECT r, id, name, d0, d1, d2, d3, d4, d5, d6 FROM body
     ORDER BY 1
$$;

-- The hours of one day cell as the grids send them: a number, or nothing to
-- clear the day. The grids take any number that rounds (halves to even) to 0
-- to 24; hours below 0 are refused all the same.
CREATE FUNCTION tr_day_hours(hours text)
RETURNS numeric
LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
    value numeric;
BEGIN
    IF hours IS NULL OR btrim(hours) = '' THEN
        RETURN NULL;
    END IF;
    BEGIN
        value := btrim(hours)::numeric;
    EXCEPTION WHEN invalid_text_representation THEN
        RAISE EXCEPTION 'The hours "%" are not a number.', hours USING ERRCODE = 'TR002';
    END;
    IF value < 0 OR value > 24.5 THEN
        RAISE EXCEPTION 'The hours of a day must lie from 0 to 24; % is out of range.', hours
            USING ERRCODE = 'TR002';
    END IF;
    RETURN round(value, 2);
END $$;

-- Writes an employee's hours of one day at the site; no hours remove the
-- day. The grid never holds a change token (it always sends none), so the
-- last writer wins; the change is recorded under the session's login.
CREATE PROCEDURE updtimesheet(
    employeeid     text DEFAULT NULL,
    majorlocid     text DEFAULT NULL,
    workdate       date DEFAULT NULL,
    hours          text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    value numeric := tr_day_hours(updtimesheet.hours);
BEGIN
    PERFORM tr_require_site(updtimesheet.majorlocid::citext);
    IF workdate IS NULL THEN
        RAISE EXCEPTION 'The hours need a work date.' USING ERRCODE = 'TR002';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM employee e
                    WHERE e.majorlocid = updtimesheet.majorlocid::citext
                      AND e.employeeid = updtimesheet.employeeid::citext) THEN
        RAISE EXCEPTION 'Employee % does not work at site %.', updtimesheet.employeeid, updtimesheet.majorlocid
            USING ERRCODE = 'TR002';
    END IF;
    IF value IS NULL THEN
        DELETE FROM timesheet t
         WHERE t.majorlocid = updtimesheet.majorlocid::citext
           AND t.employeeid = updtimesheet.employeeid::citext
           AND t.workdate = updtimesheet.workdate;
        RETURN;
    END IF;
    INSERT INTO timesheet AS t (majorlocid, employeeid, workdate, hours, lastupdateuser)
    SELECT e.majorlocid, e.employeeid, updtimesheet.workdate, value, session_user
      FROM employee e
     WHERE e.majorlocid = updtimesheet.majorlocid::citext AND e.employeeid = updtimesheet.employeeid::citext
    ON CONFLICT ON CONSTRAINT timesheet_pkey DO UPDATE
        SET hours = excluded.hours,
            lastupdatedate = date_trunc('milliseconds', clock_timestamp()),
            lastupdateuser = session_user;
END $$;

-- Writes a cost centre's hours of one day at the site, as updtimesheet does.
CREATE PROCEDURE updcostcenterhours(
    costcenterid   text DEFAULT NULL,
    majorlocid     text DEFAULT NULL,
    workdate       date DEFAULT NULL,
    hours          text DEFAULT NULL,
    lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    value numeric := tr_day_hours(updcostcenterhours.hours);
BEGIN
    PERFORM tr_require_site(updcostcenterhours.majorlocid::citext);
    IF workdate IS NULL THEN
        RAISE EXCEPTION 'The hours need a work date.' USING ERRCODE = 'TR002';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM costcenter c
                    WHERE c.majorlocid = updcostcenterhours.majorlocid::citext
                      AND c.costcenterid = updcostcenterhours.costcenterid::citext) THEN
        RAISE EXCEPTION 'Cost center % does not belong to site %.', updcostcenterhours.costcenterid,
            updcostcenterhours.majorlocid USING ERRCODE = 'TR002';
    END IF;
    IF value IS NULL THEN
        DELETE FROM costcenterhours t
         WHERE t.majorlocid = updcostcenterhours.majorlocid::citext
           AND t.costcenterid = updcostcenterhours.costcenterid::citext
           AND t.workdate = updcostcenterhours.workdate;
        RETURN;
    END IF;
    INSERT INTO costcenterhours AS t (majorlocid, costcenterid, workdate, hours, lastupdateuser)
    SELECT c.majorlocid, c.costcenterid, updcostcenterhours.workdate, value, session_user
      FROM costcenter c
     WHERE c.majorlocid = updcostcenterhours.majorlocid::citext
       AND c.costcenterid = updcostcenterhours.costcenterid::citext
    ON CONFLICT ON CONSTRAINT costcenterhours_pkey DO UPDATE
        SET hours = excluded.hours,
            lastupdatedate = date_trunc('milliseconds', clock_timestamp()),
            lastupdateuser = session_user;
END $$;

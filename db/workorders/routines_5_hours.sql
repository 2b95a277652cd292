-- The weekly labour grids: the readers of a week of hours per employee and
-- per cost centre, and the writers of one day cell. Callers read the columns
-- by position, so the order of each RETURNS TABLE is the interface.
--
-- Dates travel as 'mm/dd/yyyy' texts both ways.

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
-- Sunday to Saturday (empty for a day without hours), then the change tokens
-- of those seven days (empty for a day without hours), which the grid sends
-- back with a changed day. Column 1 is the row's place (0 for the headings)
-- and is not shown. A site without employees gives no rows at all, not even
-- the headings. Without a date, the current week.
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
    r_saturday   text,
    r_token0     text,
    r_token1     text,
    r_token2     text,
    r_token3     text,
    r_token4     text,
    r_token5     text,
    r_token6     text)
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
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 6)) AS d6,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday) AS t0,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 1) AS t1,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 2) AS t2,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 3) AS t3,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 4) AS t4,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 5) AS t5,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 6) AS t6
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
           tr_week_heading(w.sunday, 6), NULL, NULL, NULL, NULL, NULL, NULL, NULL
      FROM week w
     WHERE EXISTS (SELECT 1 FROM body)
    UNION ALL
    SELECT r, id, name, d0, d1, d2, d3, d4, d5, d6, t0, t1, t2, t3, t4, t5, t6 FROM body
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
    r_saturday     text,
    r_token0       text,
    r_token1       text,
    r_token2       text,
    r_token3       text,
    r_token4       text,
    r_token5       text,
    r_token6       text)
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
               tr_hours_text(max(t.hours) FILTER (WHERE t.workdate = w.sunday + 6)) AS d6,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday) AS t0,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 1) AS t1,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 2) AS t2,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 3) AS t3,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 4) AS t4,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 5) AS t5,
               max(tr_token(t.lastupdatedate)) FILTER (WHERE t.workdate = w.sunday + 6) AS t6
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
           tr_week_heading(w.sunday, 6), NULL, NULL, NULL, NULL, NULL, NULL, NULL
      FROM week w
     WHERE EXISTS (SELECT 1 FROM body)
    UNION ALL
    SELECT r, id, name, d0, d1, d2, d3, d4, d5, d6, t0, t1, t2, t3, t4, t5, t6 FROM body
     ORDER BY 1
$$;

-- The hours of one day cell as the grids send them: a number from 0 to 24,
-- or nothing to clear the day.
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
    IF value < 0 OR value > 24 THEN
        RAISE EXCEPTION 'The hours of a day must lie from 0 to 24; % is out of range.', hours
            USING ERRCODE = 'TR002';
    END IF;
    RETURN round(value, 2);
END $$;

-- Writes an employee's hours of one day at the site; no hours remove the
-- day. The token is the one the grid read with the day: none for a day that
-- had no hours then. A day that another user has given hours, changed or
-- cleared since is refused (TR001), unless it already holds the hours
-- written; a site outside the caller's user locations is refused too
-- (TR005). Gives back the day's new token in lastupdatedate, none once the
-- day is cleared. The change is recorded under the session's login, whatever
-- lastupdateuser says.
CREATE PROCEDURE updtimesheet(
    employeeid     text DEFAULT NULL,
    majorlocid     text DEFAULT NULL,
    workdate       date DEFAULT NULL,
    hours          text DEFAULT NULL,
    INOUT lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    value numeric := tr_day_hours(updtimesheet.hours);
    site  citext := updtimesheet.majorlocid::citext;
    who   citext := updtimesheet.employeeid::citext;
    old   timesheet;
    stamp timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    IF updtimesheet.workdate IS NULL THEN
        RAISE EXCEPTION 'The hours need a work date.' USING ERRCODE = 'TR002';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM employee e WHERE e.majorlocid = site AND e.employeeid = who) THEN
        RAISE EXCEPTION 'Employee % does not work at site %.', updtimesheet.employeeid, updtimesheet.majorlocid
            USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO old FROM timesheet t
     WHERE t.majorlocid = site AND t.employeeid = who AND t.workdate = updtimesheet.workdate
       FOR UPDATE;
    -- Hours the day already holds overwrite nothing, whoever stored them.
    IF old.hours IS NOT DISTINCT FROM value THEN
        updtimesheet.lastupdatedate := tr_token(old.lastupdatedate);
        RETURN;
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updtimesheet.lastupdatedate);
    IF value IS NULL THEN
        DELETE FROM timesheet t
         WHERE t.majorlocid = site AND t.employeeid = who AND t.workdate = updtimesheet.workdate;
        updtimesheet.lastupdatedate := NULL;
        RETURN;
    END IF;
    IF old.workdate IS NULL THEN
        -- Two clerks who both saw the day empty: the second one's hours are
        -- refused, not written over the first one's.
        stamp := date_trunc('milliseconds', clock_timestamp());
        INSERT INTO timesheet AS t (majorlocid, employeeid, workdate, hours, lastupdatedate, lastupdateuser)
        SELECT e.majorlocid, e.employeeid, updtimesheet.workdate, value, stamp, session_user
          FROM employee e
         WHERE e.majorlocid = site AND e.employeeid = who
        ON CONFLICT ON CONSTRAINT timesheet_pkey DO NOTHING;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'The record was changed by another user since it was read.' USING ERRCODE = 'TR001';
        END IF;
    ELSE
        stamp := tr_next_stamp(old.lastupdatedate);
        UPDATE timesheet t
           SET hours = value, lastupdatedate = stamp, lastupdateuser = session_user
         WHERE t.majorlocid = site AND t.employeeid = who AND t.workdate = updtimesheet.workdate;
    END IF;
    updtimesheet.lastupdatedate := tr_token(stamp);
END $$;

-- Writes a cost centre's hours of one day at the site, as updtimesheet does.
CREATE PROCEDURE updcostcenterhours(
    costcenterid   text DEFAULT NULL,
    majorlocid     text DEFAULT NULL,
    workdate       date DEFAULT NULL,
    hours          text DEFAULT NULL,
    INOUT lastupdatedate text DEFAULT NULL,
    lastupdateuser text DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    value  numeric := tr_day_hours(updcostcenterhours.hours);
    site   citext := updcostcenterhours.majorlocid::citext;
    centre citext := updcostcenterhours.costcenterid::citext;
    old    costcenterhours;
    stamp  timestamp(3);
BEGIN
    PERFORM tr_require_site(site);
    IF updcostcenterhours.workdate IS NULL THEN
        RAISE EXCEPTION 'The hours need a work date.' USING ERRCODE = 'TR002';
    END IF;
    IF NOT EXISTS (SELECT 1 FROM costcenter c WHERE c.majorlocid = site AND c.costcenterid = centre) THEN
        RAISE EXCEPTION 'Cost center % does not belong to site %.', updcostcenterhours.costcenterid,
            updcostcenterhours.majorlocid USING ERRCODE = 'TR002';
    END IF;
    SELECT * INTO old FROM costcenterhours t
     WHERE t.majorlocid = site AND t.costcenterid = centre AND t.workdate = updcostcenterhours.workdate
       FOR UPDATE;
    -- Hours the day already holds overwrite nothing, whoever stored them.
    IF old.hours IS NOT DISTINCT FROM value THEN
        updcostcenterhours.lastupdatedate := tr_token(old.lastupdatedate);
        RETURN;
    END IF;
    PERFORM tr_refuse_if_stale(old.lastupdatedate, updcostcenterhours.lastupdatedate);
    IF value IS NULL THEN
        DELETE FROM costcenterhours t
         WHERE t.majorlocid = site AND t.costcenterid = centre AND t.workdate = updcostcenterhours.workdate;
        updcostcenterhours.lastupdatedate := NULL;
        RETURN;
    END IF;
    IF old.workdate IS NULL THEN
        stamp := date_trunc('milliseconds', clock_timestamp());
        INSERT INTO costcenterhours AS t (majorlocid, costcenterid, workdate, hours, lastupdatedate, lastupdateuser)
        SELECT c.majorlocid, c.costcenterid, updcostcenterhours.workdate, value, stamp, session_user
          FROM costcenter c
         WHERE c.majorlocid = site AND c.costcenterid = centre
        ON CONFLICT ON CONSTRAINT costcenterhours_pkey DO NOTHING;
        IF NOT FOUND THEN
            RAISE EXCEPTION 'The record was changed by another user since it was read.' USING ERRCODE = 'TR001';
        END IF;
    ELSE
        stamp := tr_next_stamp(old.lastupdatedate);
        UPDATE costcenterhours t
           SET hours = value, lastupdatedate = stamp, lastupdateuser = session_user
         WHERE t.majorlocid = site AND t.costcenterid = centre AND t.workdate = updcostcenterhours.workdate;
    END IF;
    updcostcenterhours.lastupdatedate := tr_token(stamp);
END $$;

-- Readers of the equipment and class code lists, the PM schedule and the PMs
-- due, the schedule rebuild and the generation of PM work orders.
--
-- Search rules of the list readers (as everywhere): a NULL criterion takes
-- every row; a criterion holding %, _ or * is a pattern, anything else must
-- match the whole value; letter case never matters. Site records are only
-- ever read for the site asked for; without a site nothing is returned.
--
-- The PM schedule. Each active equipment item (status A) is due for every
-- active PM instruction of its site written for its class code, with a
-- frequency above 0, on the days worked out as follows:
-- - A frequency of 28 days or more is a cycle of whole months: the frequency
--   divided by the average month (30.4375 days), rounded, at least 1; so 30
--   days is monthly, 90 quarterly, 180 half-yearly, 365 yearly, 730 every
--   second year. The cycle starts from the item's schedule month (January
--   when it has none) of the year it went into service (year 0 when that is
--   not known), and runs on without a break across the years.
-- - In each month of the cycle the PM falls on the item's schedule day: the
--   n-th Monday to Friday of the month (week 1 to 4), the first or the last
--   day of the month, or the first of the month when the item has no day.
--   The odd or even week given with the first or last day does not move
--   those days.
-- - A frequency under 28 days repeats every that many days, from the first
--   day of the schedule (on the item's weekday, when it has one).
-- The schedule covers twelve months from the first day of the current month,
-- so that the PMs of this month are due even when their day has passed.

-- The days on which one item is due for one instruction within [fromdate,
-- todate).
CREATE FUNCTION tr_pm_due_dates(frequency integer, schedulemonth integer, scheduleperiod text, scheduleday text,
                                startyear integer, fromdate date, todate date)
RETURNS SETOF date
LANGUAGE plpgsql IMMUTABLE
AS $$
DECLARE
    cycle integer;
    anchor integer;
    monthstart date;
    monthno integer;
    week integer := coalesce(CASE WHEN scheduleperiod IN ('1', '2', '3', '4') THEN scheduleperiod::integer END, 1);
    weekday integer := CASE WHEN scheduleday IN ('2', '3', '4', '5', '6') THEN scheduleday::integer - 1 END;
    due date;
BEGIN
    IF frequency IS NULL OR frequency <= 0 OR fromdate IS NULL OR todate IS NULL THEN
        RETURN;
    END IF;

    IF frequency < 28 THEN
        due := fromdate;
        IF weekday IS NOT NULL THEN
            due := due + (weekday - extract(dow FROM due)::integer + 7) % 7;
        END IF;
        WHILE due < todate LOOP
            RETURN NEXT due;
            due := due + frequency;
        END LOOP;
        RETURN;
    END IF;

    cycle := greatest(1, round(frequency / 30.4375)::integer);
    anchor := coalesce(startyear, 0) * 12 + coalesce(nullif(schedulemonth, 0), 1) - 1;
    monthstart := date_trunc('month', fromdate)::date;
    WHILE monthstart < todate LOOP
        monthno := extract(year FROM monthstart)::integer * 12 + extract(month FROM monthstart)::integer - 1;
        IF ((monthno - anchor) % cycle + cycle) % cycle = 0 THEN
            due := CASE
                WHEN scheduleday IN ('200', '201', '202') THEN (monthstart + interval '1 month' - interval '1 day')::date
                WHEN weekday IS NOT NULL
                    THEN monthstart + (weekday - extract(dow FROM monthstart)::integer + 7) % 7 + 7 * (week - 1)
                ELSE monthstart
            END;
            IF due >= fromdate AND due < todate THEN
                RETURN NEXT due;
            END IF;
        END IF;
        monthstart := (monthstart + interval '1 month')::date;
    END LOOP;
END $$;

-- Serialises the schedule rebuild and the PM work order generation of one
-- site, so that two runs never see the same PM without a work order.
CREATE FUNCTION tr_lock_pm_site(site citext)
RETURNS void
LANGUAGE sql
AS $$
    SELECT pg_advisory_xact_lock(hashtextextended('pmschedule:' || lower(site::text), 0))
$$;

-- The PM work order made for a schedule entry. An entry knows its work
-- order once the generation or the schedule rebuild has linked it; a work
-- order made by the PMs-due screen is known by what it carries (a PM work
-- order of the same item, instruction and due date, not yet linked to
-- another entry) until then. A deleted work order does not count.
CREATE FUNCTION tr_pm_workorder(majorlocid citext, equipmentid citext, instructionno citext, inspectiondate date,
                                linked citext)
RETURNS citext
LANGUAGE plpgsql STABLE
AS $$
BEGIN
    IF linked IS NOT NULL THEN
        RETURN linked;
    END IF;
    RETURN (SELECT w.workreqno
              FROM workrequest w
             WHERE w.majorlocid = tr_pm_workorder.majorlocid
               AND w.equipmentid = tr_pm_workorder.equipmentid
               AND w.instructionno = tr_pm_workorder.instructionno
               AND w.pmduedate = tr_pm_workorder.inspectiondate
               AND w.pm = 1
               AND w.status <> 'D'
               AND NOT EXISTS (SELECT 1 FROM pmschedule o
                                WHERE o.majorlocid = w.majorlocid AND o.workreqno = w.workreqno)
             ORDER BY w.reqdatetime, w.workreqno
             LIMIT 1);
END $$;

-- The equipment list of a site with the columns and the order the user
-- chose: the equipment id first (the list window's hidden key column), then
-- the chosen columns in the chosen order; sorted as chosen, then by id. The
-- work group, work class and utility code criteria are those of the item's
-- class code. The column and sort lists come from the user's settings file
-- and are checked name by name against the list's catalogue.
CREATE FUNCTION retequipmentlist2(
    majorlocid    text DEFAULT NULL,
    equipmentid   text DEFAULT NULL,
    description   text DEFAULT NULL,
    classcodeid   text DEFAULT NULL,
    mfgname       text DEFAULT NULL,
    workgroupid   text DEFAULT NULL,
    model         text DEFAULT NULL,
    costcenterid  text DEFAULT NULL,
    serialno      text DEFAULT NULL,
    category      text DEFAULT NULL,
    workclassid   text DEFAULT NULL,
    utilitycodeid text DEFAULT NULL,
    status        text DEFAULT NULL,
    sortorder     text DEFAULT NULL,
    "select"      text DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
BEGIN
    RETURN tr_open_list(
        'Equipment',
        'equipment e'
        ' LEFT JOIN classcode c ON c.classcodeid = e.classcodeid'
        ' LEFT JOIN costcenter cc ON cc.majorlocid = e.majorlocid AND cc.costcenterid = e.costcenterid'
        ' LEFT JOIN manufacturer m ON m.manufacturerno = e.mfgname'
        ' LEFT JOIN vendor v ON v.vendorno = e.vendorno'
        ' LEFT JOIN employee emp ON emp.majorlocid = e.majorlocid AND emp.employeeid = e.assignto',
        'e.majorlocid = $1[1]::citext'
        ' AND tr_matches(e.equipmentid, $1[2])'
        ' AND tr_matches(e.description, $1[3])'
        ' AND tr_matches(e.classcodeid, $1[4])'
        ' AND tr_matches(e.mfgname, $1[5])'
        ' AND tr_matches(c.workgroupid, $1[6])'
        ' AND tr_matches(e.model, $1[7])'
        ' AND tr_matches(e.costcenterid, $1[8])'
        ' AND tr_matches(e.serialno, $1[9])'
        ' AND tr_matches(e.category, $1[10])'
        ' AND tr_matches(c.workclassid, $1[11])'
        ' AND tr_matches(c.utilitycodeid, $1[12])'
        ' AND tr_matches(e.status, $1[13])',
        'e.equipmentid::text AS k_equipmentid',
        retequipmentlist2."select",
        concat_ws(', ', nullif(btrim(retequipmentlist2.sortorder), ''), 'equipmentid'),
        ARRAY[retequipmentlist2.majorlocid, retequipmentlist2.equipmentid, retequipmentlist2.description,
              retequipmentlist2.classcodeid, retequipmentlist2.mfgname, retequipmentlist2.workgroupid,
              retequipmentlist2.model, retequipmentlist2.costcenterid, retequipmentlist2.serialno,
              retequipmentlist2.category, retequipmentlist2.workclassid, retequipmentlist2.utilitycodeid,
              retequipmentlist2.status]);
END $$;

-- The class code list with the columns and the order the user chose: the
-- class code first (the list window's hidden key column), then the chosen
-- columns; sorted as chosen, then by code. Class codes are shared by every
-- site, so no site is asked for. "active" may be Y, N, % or NULL.
CREATE FUNCTION retclasscodelist(
    classcodeid text DEFAULT NULL,
    description text DEFAULT NULL,
    workgroupid text DEFAULT NULL,
    active      text DEFAULT NULL,
    sortorder   text DEFAULT NULL,
    "select"    text DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
BEGIN
    RETURN tr_open_list(
        'ClassCode',
        'classcode c LEFT JOIN asheclass a ON a.asheclass = c.asheclass',
        'tr_matches(c.classcodeid, $1[1])'
        ' AND tr_matches(c.description, $1[2])'
        ' AND tr_matches(c.workgroupid, $1[3])'
        ' AND tr_matches(c.active, $1[4])',
        'c.classcodeid::text AS k_classcodeid',
        retclasscodelist."select",
        concat_ws(', ', nullif(btrim(retclasscodelist.sortorder), ''), 'classcodeid'),
        ARRAY[retclasscodelist.classcodeid, retclasscodelist.description, retclasscodelist.workgroupid,
              retclasscodelist.active]);
END $$;

-- The coming PM inspections of one equipment item (from the first day of the
-- current month on), or, with a due date, the inspection of that day. The
-- record keeps its schedule by due date, so a day on which several of its
-- instructions fall due gives one row: the instruction with the longest
-- cycle (a yearly PM covers the quarterly one of the same day), then the
-- longest time, then the lowest number. Dates as mm/dd/yyyy; column 12 is
-- the entry's PM work order, if it has one.
CREATE FUNCTION retpmschedule(
    equipmentid    citext DEFAULT NULL,
    majorlocid     citext DEFAULT NULL,
    inspectiondate date   DEFAULT NULL)
RETURNS TABLE (r_equipmentid text, r_majorlocid text, r_inspectiondate text, r_frequency integer,
               r_instructiontype text, r_instructionno text, r_estimatedtime integer, r_inspectionmonth text,
               r_instructions text, r_lastupdatedate text, r_lastupdateuser text, r_workreqno text)
LANGUAGE plpgsql STABLE
AS $$
BEGIN
    RETURN QUERY
    SELECT DISTINCT ON (s.inspectiondate)
           s.equipmentid::text, s.majorlocid::text, to_char(s.inspectiondate, 'MM/DD/YYYY'), p.frequency,
           p.instructiontype::text, s.instructionno::text, p.estimatedtime,
           extract(month FROM s.inspectiondate)::integer::text, p.instructions,
           tr_token(s.lastupdatedate), s.lastupdateuser::text,
           tr_pm_workorder(s.majorlocid, s.equipmentid, s.instructionno, s.inspectiondate, s.workreqno)::text
      FROM pmschedule s
      JOIN pminstruction p ON p.majorlocid = s.majorlocid AND p.instructionno = s.instructionno
     WHERE s.majorlocid = retpmschedule.majorlocid
       AND s.equipmentid = retpmschedule.equipmentid
       AND CASE WHEN retpmschedule.inspectiondate IS NULL
                THEN s.inspectiondate >= date_trunc('month', current_date)::date
                ELSE s.inspectiondate = retpmschedule.inspectiondate END
     ORDER BY s.inspectiondate, p.frequency DESC, p.estimatedtime DESC, s.instructionno;
END $$;

-- The PMs due at a site: one row per schedule entry, with its item's
-- description, cost centre and first two user fields, its instruction's
-- frequency and time, its class code's PM priority, and the number of its PM
-- work order ('0' while it has none).
-- - Month 1 to 12 and year: that month. Year alone: that whole year. Month
--   alone: that month next time it comes, this month counting. Neither: the
--   whole schedule from the first day of this month on.
-- - Work group: that of the item's class code, which its PM work orders get.
-- - Without "show all" the list holds the PMs still to be done: those
--   without a work order (of items still active) and those whose work order
--   is still open; "show all" adds those whose work order is closed or
--   deleted.
-- - The sort order is the PM sort dialog's text: field names and directions
--   (ascending, descending; none is ascending) separated by commas, such as
--   "Equipment,ascending,Due Date,descending". Any other field name or
--   direction is refused. Ties are broken by item, due date and instruction.
CREATE FUNCTION retpmsdue(
    majorlocid  citext  DEFAULT NULL,
    workgroupid text    DEFAULT NULL,
    monthindex  text    DEFAULT NULL,
    showall     integer DEFAULT NULL,
    sortorder   text    DEFAULT NULL,
    year        text    DEFAULT NULL)
RETURNS TABLE (r_equipmentid text, r_description text, r_frequency integer, r_duedate text, r_costcenterid text,
               r_instructionno text, r_estimatedtime integer, r_workreqno text, r_user1 text, r_user2 text,
               r_pmpriority text)
LANGUAGE plpgsql STABLE
AS $$
DECLARE
    monthno integer;
    yearno integer;
    thismonth date := date_trunc('month', current_date)::date;
    fromdate date;
    todate date;
    items text[];
    field text;
    direction text;
    expr text;
    ordering text := '';
    i integer := 1;
BEGIN
    IF nullif(btrim(monthindex), '') IS NOT NULL THEN
        IF btrim(monthindex) ~ '^[0-9]{1,2}$' THEN
            monthno := btrim(monthindex)::integer;
        END IF;
        IF monthno IS NULL OR monthno NOT BETWEEN 1 AND 12 THEN
            RAISE EXCEPTION 'The month "%" is not a month from 1 to 12.', monthindex USING ERRCODE = 'TR002';
        END IF;
    END IF;
    IF nullif(btrim(retpmsdue.year), '') IS NOT NULL THEN
        IF btrim(retpmsdue.year) !~ '^[0-9]{4}$' THEN
            RAISE EXCEPTION 'The year "%" is not a year.', retpmsdue.year USING ERRCODE = 'TR002';
        END IF;
        yearno := btrim(retpmsdue.year)::integer;
    END IF;

    IF yearno IS NOT NULL AND monthno IS NOT NULL THEN
        fromdate := make_date(yearno, monthno, 1);
        todate := (fromdate + interval '1 month')::date;
    ELSIF yearno IS NOT NULL THEN
        fromdate := make_date(yearno, 1, 1);
        todate := make_date(yearno + 1, 1, 1);
    ELSIF monthno IS NOT NULL THEN
        fromdate := make_date(extract(year FROM thismonth)::integer, monthno, 1);
        IF fromdate < thismonth THEN
            fromdate := (fromdate + interval '1 year')::date;
        END IF;
        todate := (fromdate + interval '1 month')::date;
    ELSE
        fromdate := thismonth;
        todate := 'infinity';
    END IF;

    -- Every sort field maps to an expression of this query; the text itself
    -- never becomes part of it.
    items := string_to_array(coalesce(nullif(btrim(sortorder), ''), 'Equipment,ascending'), ',');
    WHILE i <= coalesce(array_length(items, 1), 0) LOOP
        field := lower(btrim(items[i]));
        direction := lower(btrim(coalesce(items[i + 1], '')));
        i := i + 2;
        IF field = '' THEN
            CONTINUE;
        END IF;
        expr := CASE field
            WHEN 'cost center' THEN 'e.costcenterid'
            WHEN 'description' THEN 'lower(e.description)'
            WHEN 'due date' THEN 's.inspectiondate'
            WHEN 'equipment' THEN 's.equipmentid'
            WHEN 'estimated time' THEN 'p.estimatedtime'
            WHEN 'frequency' THEN 'p.frequency'
            WHEN 'instruction no.' THEN 's.instructionno'
            WHEN 'user defined (1)' THEN 'lower(e.user1)'
            WHEN 'user defined (2)' THEN 'lower(e.user2)'
            WHEN 'pm priority' THEN 'c.pmpriority'
        END;
        IF expr IS NULL THEN
            RAISE EXCEPTION 'The PMs due cannot be sorted by "%".', btrim(items[i - 2]) USING ERRCODE = 'TR003';
        END IF;
        IF direction NOT IN ('', 'ascending', 'descending') THEN
            RAISE EXCEPTION 'The sort order of the PMs due holds "%", which is not ascending or descending.',
                btrim(items[i - 1]) USING ERRCODE = 'TR003';
        END IF;
        ordering := ordering || expr || CASE WHEN direction = 'descending' THEN ' DESC, ' ELSE ' ASC, ' END;
    END LOOP;

    RETURN QUERY EXECUTE
        'SELECT s.equipmentid::text, e.description, p.frequency, to_char(s.inspectiondate, ''MM/DD/YYYY''),'
        '       e.costcenterid::text, s.instructionno::text, p.estimatedtime, coalesce(l.workreqno::text, ''0''),'
        '       e.user1, e.user2, c.pmpriority::text'
        '  FROM pmschedule s'
        '  JOIN equipment e ON e.majorlocid = s.majorlocid AND e.equipmentid = s.equipmentid'
        '  JOIN pminstruction p ON p.majorlocid = s.majorlocid AND p.instructionno = s.instructionno'
        '  LEFT JOIN classcode c ON c.classcodeid = e.classcodeid'
        ' CROSS JOIN LATERAL (SELECT tr_pm_workorder(s.majorlocid, s.equipmentid, s.instructionno,'
        '                                            s.inspectiondate, s.workreqno) AS workreqno) l'
        '  LEFT JOIN workrequest w ON w.majorlocid = s.majorlocid AND w.workreqno = l.workreqno'
        ' WHERE s.majorlocid = $1 AND s.inspectiondate >= $2 AND s.inspectiondate < $3'
        '   AND tr_matches(c.workgroupid, $4)'
        '   AND CASE WHEN l.workreqno IS NULL THEN e.status = ''A'''
        '            ELSE coalesce($5, 0) = 1 OR w.status IS NULL OR w.status NOT IN (''C'', ''D'') END'
        ' ORDER BY ' || ordering || 's.equipmentid, s.inspectiondate, s.instructionno'
        USING retpmsdue.majorlocid, fromdate, todate, retpmsdue.workgroupid, retpmsdue.showall;
END $$;

-- Rebuilds the PM schedule of a site for the twelve months from the first
-- day of the current month, by the rules at the top of this file. An entry
-- with a PM work order is kept whatever the rules now say; so is an entry
-- of an earlier month that is still due and has none (a PM past due). Every
-- other entry that the rules no longer give is removed, and the entries they
-- give are added. An entry that stays keeps its change token, unless the
-- rebuild links it to the work order made for it.
CREATE PROCEDURE sp_buildallpmsched(majorlocid citext DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := sp_buildallpmsched.majorlocid;
    fromdate date := date_trunc('month', current_date)::date;
    todate date := (date_trunc('month', current_date) + interval '12 months')::date;
BEGIN
    PERFORM tr_require_site(site);
    IF NOT EXISTS (SELECT 1 FROM majorloc m WHERE m.majorlocid = site) THEN
        RAISE EXCEPTION 'There is no site "%" to schedule PMs for.', site USING ERRCODE = 'TR002';
    END IF;
    PERFORM tr_lock_pm_site(site);

    -- Work orders made for PMs before this rebuild become the entries' own.
    UPDATE pmschedule s
       SET workreqno = tr_pm_workorder(s.majorlocid, s.equipmentid, s.instructionno, s.inspectiondate, NULL),
           lastupdatedate = date_trunc('milliseconds', clock_timestamp()),
           lastupdateuser = session_user
     WHERE s.majorlocid = site
       AND s.workreqno IS NULL
       AND tr_pm_workorder(s.majorlocid, s.equipmentid, s.instructionno, s.inspectiondate, NULL) IS NOT NULL;

    CREATE TEMPORARY TABLE pm_wanted ON COMMIT DROP AS
    SELECT e.equipmentid, p.instructionno, d.due AS inspectiondate
      FROM equipment e
      JOIN pminstruction p ON p.majorlocid = e.majorlocid AND p.classcodeid = e.classcodeid
     CROSS JOIN LATERAL tr_pm_due_dates(p.frequency, e.schedulemonth, e.scheduleperiod::text, e.scheduleday::text,
                                        extract(year FROM e.dateinservice)::integer, fromdate, todate) AS d (due)
     WHERE e.majorlocid = site
       AND e.status = 'A'
       AND p.active = 'Y'
       AND p.frequency > 0;

    DELETE FROM pmschedule s
     WHERE s.majorlocid = site
       AND s.workreqno IS NULL
       AND NOT EXISTS (SELECT 1 FROM pm_wanted w
                        WHERE w.equipmentid = s.equipmentid AND w.instructionno = s.instructionno
                          AND w.inspectiondate = s.inspectiondate)
       AND (s.inspectiondate >= fromdate
            OR NOT EXISTS (SELECT 1 FROM equipment e
                             JOIN pminstruction p ON p.majorlocid = e.majorlocid AND p.classcodeid = e.classcodeid
                            WHERE e.majorlocid = s.majorlocid AND e.equipmentid = s.equipmentid
                              AND p.instructionno = s.instructionno
                              AND e.status = 'A' AND p.active = 'Y' AND p.frequency > 0));

    INSERT INTO pmschedule (majorlocid, equipmentid, instructionno, inspectiondate, lastupdateuser)
    SELECT site, w.equipmentid, w.instructionno, w.inspectiondate, session_user
      FROM pm_wanted w
    ON CONFLICT DO NOTHING;

    DROP TABLE pm_wanted;
END $$;

-- Makes the PM work orders of one month at a site: one for every schedule
-- entry due that month that has none yet, of an item still active and an
-- instruction still in use. The month is that of the entry date (today when
-- none is given), or the month after it when nextmonth is 1. Each work order
-- is made as the PMs-due screen makes one: open, requested by "System", of
-- work type PM, for the work group of the item's class code, with the item's
-- area, cost centre, place and assigned employee, numbered with the "P" of
-- PM work orders, requested on the entry date; the entry then keeps it, so a
-- second run finds nothing left to make.
CREATE PROCEDURE sp_generateallpmworkorders(
    majorlocid citext  DEFAULT NULL,
    entrydate  date    DEFAULT NULL,
    nextmonth  integer DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := sp_generateallpmworkorders.majorlocid;
    fromdate date := date_trunc('month', coalesce(sp_generateallpmworkorders.entrydate, current_date))::date;
    todate date;
    requested timestamp(0) := coalesce(sp_generateallpmworkorders.entrydate::timestamp(0), localtimestamp(0));
    due record;
    number citext;
BEGIN
    PERFORM tr_require_site(site);
    IF NOT EXISTS (SELECT 1 FROM majorloc m WHERE m.majorlocid = site) THEN
        RAISE EXCEPTION 'There is no site "%" to make PM work orders for.', site USING ERRCODE = 'TR002';
    END IF;
    IF coalesce(sp_generateallpmworkorders.nextmonth, 0) = 1 THEN
        fromdate := (fromdate + interval '1 month')::date;
    END IF;
    todate := (fromdate + interval '1 month')::date;
    PERFORM tr_lock_pm_site(site);

    FOR due IN
        SELECT s.equipmentid, s.instructionno, s.inspectiondate, e.description, e.minorlocid, e.costcenterid,
               e.physlocation, e.assignto, c.workgroupid, p.frequency, cc.description AS costcenterdesc
          FROM pmschedule s
          JOIN equipment e ON e.majorlocid = s.majorlocid AND e.equipmentid = s.equipmentid
          JOIN pminstruction p ON p.majorlocid = s.majorlocid AND p.instructionno = s.instructionno
          LEFT JOIN classcode c ON c.classcodeid = e.classcodeid
          LEFT JOIN costcenter cc ON cc.majorlocid = e.majorlocid AND cc.costcenterid = e.costcenterid
         WHERE s.majorlocid = site
           AND s.inspectiondate >= fromdate AND s.inspectiondate < todate
           AND e.status = 'A'
           AND p.active = 'Y'
           AND tr_pm_workorder(s.majorlocid, s.equipmentid, s.instructionno, s.inspectiondate, s.workreqno) IS NULL
         ORDER BY s.inspectiondate, s.equipmentid, s.instructionno
    LOOP
        number := tr_nextworkreqno(site, 'P');
        INSERT INTO workrequest (workreqno, majorlocid, reqdatetime, workgroupid, status, minorlocid, equipmentid,
                                 costcenterid, location, requestorname, assignto, instructionno, pmduedate,
                                 description, pm, worktype, printed, systemgenerated, lastupdateuser)
        VALUES (number, site, requested, due.workgroupid, 'O', due.minorlocid, due.equipmentid,
                due.costcenterid, due.physlocation, 'System', due.assignto, due.instructionno, due.inspectiondate,
                'PM Work Order:  EIN = ' || due.equipmentid || ': ' || 'Desc = ' || coalesce(due.description, '')
                || ': ' || 'Inst No. = ' || due.instructionno || ': ' || 'Due Date = '
                || to_char(due.inspectiondate, 'MM/DD/YYYY') || ': Freq = ' || due.frequency || ': '
                || 'Cost Center = ' || coalesce(due.costcenterid, '') || ' - ' || coalesce(due.costcenterdesc, ''),
                1, 'PM', 0, 1, session_user);
        UPDATE pmschedule s
           SET workreqno = number,
               lastupdatedate = date_trunc('milliseconds', clock_timestamp()),
               lastupdateuser = session_user
         WHERE s.majorlocid = site AND s.equipmentid = due.equipmentid
           AND s.instructionno = due.instructionno AND s.inspectiondate = due.inspectiondate;
    END LOOP;
END $$;

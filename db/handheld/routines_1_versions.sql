-- The server's versions of the handheld download tables: kept by triggers on
-- every table a download reads, and listed for the sync programs.

-- Gives the download tables a new version each. The rows are locked in name
-- order, so that two statements that touch the same tables wait for one
-- another instead of deadlocking.
CREATE FUNCTION tr_hh_touch(tables citext[])
RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM 1 FROM synctableversion v WHERE v.tablename = ANY (tables) ORDER BY v.tablename FOR UPDATE;
    UPDATE synctableversion v
       SET (changed, version) = (SELECT s.stamp, to_char(s.stamp, 'YYYYMMDDHH24MISSUS')
                                   FROM (SELECT greatest(clock_timestamp()::timestamp(6),
                                                         v.changed + interval '1 microsecond') AS stamp) s)
     WHERE v.tablename = ANY (tables);
END $$;

-- After a statement on a source table: the download tables named as the
-- trigger's arguments get new versions, unless the statement changed no row.
-- It runs with its owner's rights, whoever wrote the source table.
CREATE FUNCTION tr_hh_table_changed()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
BEGIN
    -- Each test names only the rows its kind of statement has.
    IF TG_OP IN ('INSERT', 'UPDATE') THEN
        IF NOT EXISTS (SELECT 1 FROM new_rows) THEN
            RETURN NULL;
        END IF;
    ELSIF TG_OP = 'DELETE' THEN
        IF NOT EXISTS (SELECT 1 FROM old_rows) THEN
            RETURN NULL;
        END IF;
    END IF;
    PERFORM tr_hh_touch(TG_ARGV::citext[]);
    RETURN NULL;
END $$;

-- After a statement on the employees: besides their own tables, every table
-- chosen by the serial number changes when a serial is given to, or taken
-- from, an employee of a site, since a serial's sites are those of its
-- employees.
CREATE FUNCTION tr_hh_employee_changed()
RETURNS trigger
LANGUAGE plpgsql SECURITY DEFINER SET search_path = public, pg_temp AS $$
DECLARE
    moved boolean;
BEGIN
    IF TG_OP = 'TRUNCATE' THEN
        moved := true;
    ELSIF TG_OP = 'INSERT' THEN
        IF NOT EXISTS (SELECT 1 FROM new_rows) THEN
            RETURN NULL;
        END IF;
        moved := EXISTS (SELECT 1 FROM new_rows n WHERE n.palmpilotsn IS NOT NULL);
    ELSIF TG_OP = 'DELETE' THEN
        IF NOT EXISTS (SELECT 1 FROM old_rows) THEN
            RETURN NULL;
        END IF;
        moved := EXISTS (SELECT 1 FROM old_rows o WHERE o.palmpilotsn IS NOT NULL);
    ELSE
        IF NOT EXISTS (SELECT 1 FROM new_rows) THEN
            RETURN NULL;
        END IF;
        moved := EXISTS ((SELECT o.majorlocid, o.palmpilotsn FROM old_rows o WHERE o.palmpilotsn IS NOT NULL
                          EXCEPT
                          SELECT n.majorlocid, n.palmpilotsn FROM new_rows n WHERE n.palmpilotsn IS NOT NULL)
                         UNION ALL
                         (SELECT n.majorlocid, n.palmpilotsn FROM new_rows n WHERE n.palmpilotsn IS NOT NULL
                          EXCEPT
                          SELECT o.majorlocid, o.palmpilotsn FROM old_rows o WHERE o.palmpilotsn IS NOT NULL));
    END IF;
    IF moved THEN
        PERFORM tr_hh_touch(ARRAY(SELECT v.tablename FROM synctableversion v WHERE v.byserial = 1));
    ELSE
        PERFORM tr_hh_touch(TG_ARGV::citext[]);
    END IF;
    RETURN NULL;
END $$;

-- The triggers: each source table and the download tables that read it.
-- Renumbering a code cascades into the tables that use it, whose own
-- triggers then stamp their download tables.
DO $$
DECLARE
    src record;
    fn text;
    args text;
BEGIN
    FOR src IN
        SELECT *
          FROM (VALUES
            ('building', ARRAY['TRBUILDI']),
            ('classcode', ARRAY['TRCCPROB', 'TRCCSCATEG', 'TRCCSOL']),
            ('classcodeproblem', ARRAY['TRCCPROB']),
            ('classcodesolutioncategory', ARRAY['TRCCSCATEG']),
            ('classcodesolution', ARRAY['TRCCSOL']),
            ('costcenter', ARRAY['TRCOSTCE', 'TRWORKRE']),
            ('employee', ARRAY['TREMPLOY', 'TRWORKRE']),
            ('equipment', ARRAY['TREQUIP', 'TRWORKRE']),
            ('failurecode', ARRAY['TRFAILCO']),
            ('floor', ARRAY['TRFLOOR']),
            ('majorloc', ARRAY['TRMAJOR']),
            ('minorloc', ARRAY['TRMINORL']),
            ('parts', ARRAY['TRPARTS']),
            ('priority', ARRAY['TRPRIORI']),
            ('problemcategory', ARRAY['TRPCATEG']),
            ('problem', ARRAY['TRPDESC']),
            ('room', ARRAY['TRROOM']),
            ('setting', ARRAY['TRSETTIN']),
            ('solutioncategory', ARRAY['TRSCATEG']),
            ('solution', ARRAY['TRSDESC']),
            ('workclass', ARRAY['TRSUBSYS']),
            ('utilitycode', ARRAY['TRSYSTEM']),
            ('workgroup', ARRAY['TRWORKGR']),
            ('workrequest', ARRAY['TRWORKRE']),
            -- whether a work order has work activity waiting for it
            ('event', ARRAY['TRWORKRE']),
            ('worktype', ARRAY['TRWORKTY'])) AS s (tablename, downloads)
    LOOP
        fn := CASE WHEN src.tablename = 'employee' THEN 'tr_hh_employee_changed' ELSE 'tr_hh_table_changed' END;
        SELECT string_agg(quote_literal(d), ', ') INTO args FROM unnest(src.downloads) AS d;
        EXECUTE format('CREATE TRIGGER %I AFTER INSERT ON %I REFERENCING NEW TABLE AS new_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION %I(%s)', src.tablename || '_hh_insert', src.tablename, fn, args);
        EXECUTE format('CREATE TRIGGER %I AFTER UPDATE ON %I REFERENCING OLD TABLE AS old_rows NEW TABLE AS new_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION %I(%s)', src.tablename || '_hh_update', src.tablename, fn, args);
        EXECUTE format('CREATE TRIGGER %I AFTER DELETE ON %I REFERENCING OLD TABLE AS old_rows '
                       'FOR EACH STATEMENT EXECUTE FUNCTION %I(%s)', src.tablename || '_hh_delete', src.tablename, fn, args);
        EXECUTE format('CREATE TRIGGER %I AFTER TRUNCATE ON %I FOR EACH STATEMENT EXECUTE FUNCTION %I(%s)',
                       src.tablename || '_hh_truncate', src.tablename, fn, args);
    END LOOP;
END $$;

-- The server's version of every download table (column 1 the table, column 2
-- its version). The open work requests also change by the calendar alone (a
-- PM falls due within the days asked for), so their version carries the
-- day as well: a handheld gets them afresh at its first HotSync of a day.
CREATE FUNCTION sp_getsynctablelist()
RETURNS TABLE (r_tablename text, r_version text)
LANGUAGE sql STABLE AS $$
    SELECT v.tablename::text,
           CASE WHEN v.tablename = 'TRWORKRE' THEN v.version || '-' || to_char(current_date, 'YYYYMMDD')
                ELSE v.version END
      FROM synctableversion v
     ORDER BY v.tablename
$$;

-- The report sources (reportsource): the views that only reports read, the
-- catalogue's columns and types, and the reader of a source's rows.
--
-- The views are made here rather than with the tables: the report catalogue's
-- tables are made before the work order, equipment and history tables that
-- these views read. Like every table and view, they give the logins no
-- rights: a report reads them through retreportrows alone.

-- ---- Views ----

-- The parts used on work orders, for the list of parts on a work order's
-- form: the part's description and the price of one part beside what the
-- whole quantity cost.
CREATE VIEW vpartsused AS
SELECT pu.partsusedid,
       pu.majorlocid,
       pu.workreqno,
       pu.partno,
       p.description,
       pu.qty,
       round(pu.qtycost / nullif(pu.qty, 0), 4)::numeric(19, 4) AS unitcost,
       pu.qtycost,
       pu.dateused,
       pu.employeeid,
       nullif(concat_ws(', ', emp.lastname, emp.firstname), '') AS employeename,
       pu.eventid,
       pu.workhistoryid,
       pu.lastupdatedate,
       pu.lastupdateuser
  FROM partsused pu
  LEFT JOIN parts p ON p.majorlocid = pu.majorlocid AND p.partno = pu.partno
  LEFT JOIN employee emp ON emp.majorlocid = pu.majorlocid AND emp.employeeid = pu.employeeid;

-- Equipment for the equipment reports. Their formulas know the site as
-- majorloc and the item as ein, so the view names them so.
CREATE VIEW vequipment AS
SELECT e.majorlocid AS majorloc,
       e.equipmentid AS ein,
       e.description,
       e.status,
       e.classcodeid,
       cl.description AS classcodedesc,
       e.mfgname,
       mf.name::text AS manufacturername,
       e.model,
       e.serialno,
       e.vendorno,
       v.name::text AS vendorname,
       e.ponumber,
       e.warrexpdate,
       e.cost,
       e.dateinservice,
       e.lifeexpectancy,
       e.category,
       e.referenceno,
       e.referenceno2,
       e.comments,
       e.costcenterid,
       cc.description AS costcenterdesc,
       e.departmentid,
       d.description::text AS departmentdesc,
       e.minorlocid,
       ml.description AS minorlocdesc,
       e.physlocation,
       e.buildingid,
       b.description AS buildingdesc,
       e.floorid,
       f.description AS floordesc,
       e.roomid,
       r.description AS roomdesc,
       e.assignto,
       nullif(concat_ws(', ', asg.lastname, asg.firstname), '') AS assigntoname,
       e.schedulemonth,
       e.scheduleperiod,
       e.scheduleday,
       e.utl,
       e.surveyable,
       e.emergencypwr,
       e.user1, e.user2, e.user3, e.user4, e.user5, e.user6, e.user7, e.user8,
       site.description AS majorlocdesc,
       e.lastupdatedate,
       e.lastupdateuser
  FROM equipment e
  JOIN majorloc site ON site.majorlocid = e.majorlocid
  LEFT JOIN classcode cl ON cl.classcodeid = e.classcodeid
  LEFT JOIN manufacturer mf ON mf.manufacturerno = e.mfgname
  LEFT JOIN vendor v ON v.vendorno = e.vendorno
  LEFT JOIN costcenter cc ON cc.majorlocid = e.majorlocid AND cc.costcenterid = e.costcenterid
  LEFT JOIN department d ON d.departmentid = e.departmentid
  LEFT JOIN minorloc ml ON ml.majorlocid = e.majorlocid AND ml.minorlocid = e.minorlocid
  LEFT JOIN building b ON b.majorlocid = e.majorlocid AND b.buildingid = e.buildingid
  LEFT JOIN floor f ON f.majorlocid = e.majorlocid AND f.buildingid = e.buildingid AND f.floorid = e.floorid
  LEFT JOIN room r ON r.majorlocid = e.majorlocid AND r.buildingid = e.buildingid AND r.floorid = e.floorid
                  AND r.roomid = e.roomid
  LEFT JOIN employee asg ON asg.majorlocid = e.majorlocid AND asg.employeeid = e.assignto;

-- The work done on equipment, for the equipment history report, under the
-- names of vequipment; work recorded without an item is not equipment's.
CREATE VIEW vhistory1 AS
SELECT h.workhistoryid,
       h.majorlocid AS majorloc,
       h.equipmentid AS ein,
       h.equipmentdesc,
       h.classcodeid,
       h.worktypeid,
       h.worktypedesc,
       h.workreqno,
       h.workorderdesc,
       h.requestdate,
       h.completedate,
       h.completetime,
       h.timeonsite,
       h.employeeid,
       h.employeename,
       h.failurecodeid,
       h.actioncodedesc,
       h.problem,
       h.solution,
       h.action,
       h.comments,
       h.instructionno,
       h.scheduledate,
       h.priorityid,
       h.prioritydesc,
       h.workgroupid,
       h.workgroupdesc,
       h.costcenterid,
       h.costcenterdesc,
       h.complete,
       h.chargeable,
       h.partscost,
       h.partscount,
       h.majorlocdesc
  FROM vworkhistory h
 WHERE h.equipmentid IS NOT NULL;

-- ---- The catalogue ----

-- How a value of a type travels to the program: text, integer, decimal, date,
-- datetime, time, boolean or binary. Anything not named travels as its text.
CREATE FUNCTION tr_report_type(typeoid oid)
RETURNS text
LANGUAGE sql STABLE AS $$
    SELECT CASE
        WHEN typeoid IN ('int2'::regtype, 'int4'::regtype, 'int8'::regtype) THEN 'integer'
        WHEN typeoid IN ('numeric'::regtype, 'float4'::regtype, 'float8'::regtype) THEN 'decimal'
        WHEN typeoid = 'date'::regtype THEN 'date'
        WHEN typeoid IN ('timestamp'::regtype, 'timestamptz'::regtype) THEN 'datetime'
        WHEN typeoid = 'time'::regtype THEN 'time'
        WHEN typeoid = 'bool'::regtype THEN 'boolean'
        WHEN typeoid = 'bytea'::regtype THEN 'binary'
        ELSE 'text'
    END
$$;

-- The columns of a relation in their order: the name, the type its values
-- travel as, and the SQL type (a domain's base type, without length or
-- precision) that a filter's value is read as before it is compared.
CREATE FUNCTION tr_report_columns(relation regclass)
RETURNS TABLE (colname text, coltype text, sqltype text, colnumber integer)
LANGUAGE sql STABLE AS $$
    SELECT a.attname::text, tr_report_type(t.oid), format('%I.%I', n.nspname, t.typname), a.attnum::integer
      FROM pg_attribute a
      JOIN pg_type dt ON dt.oid = a.atttypid
      JOIN pg_type t ON t.oid = CASE WHEN dt.typtype = 'd' THEN dt.typbasetype ELSE dt.oid END
      JOIN pg_namespace n ON n.oid = t.typnamespace
     WHERE a.attrelid = tr_report_columns.relation
       AND a.attnum > 0
       AND NOT a.attisdropped
     ORDER BY a.attnum
$$;

-- The relation of a catalogued source; any other name is refused (TR003).
CREATE FUNCTION tr_report_relation(source citext)
RETURNS regclass
LANGUAGE plpgsql STABLE AS $$
DECLARE
    rel regclass;
BEGIN
    SELECT to_regclass(format('public.%I', s.relation)) INTO rel
      FROM reportsource s
     WHERE s.source = tr_report_relation.source;
    IF rel IS NULL THEN
        RAISE EXCEPTION 'The report source "%" does not exist.', coalesce(source::text, '')
            USING ERRCODE = 'TR003';
    END IF;
    RETURN rel;
END $$;

-- The columns of one source (a name the catalogue does not hold is refused),
-- or of every source when none is named: the source as the catalogue spells
-- it, the column in lower case, and the type its values travel as
-- (tr_report_type), in the order retreportrows gives them.
CREATE FUNCTION retreportcolumns(source citext DEFAULT NULL)
RETURNS TABLE (r_source text, r_column text, r_type text)
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF retreportcolumns.source IS NOT NULL THEN
        PERFORM tr_report_relation(retreportcolumns.source);
    END IF;
    RETURN QUERY
    SELECT s.source::text, c.colname, c.coltype
      FROM reportsource s
     CROSS JOIN LATERAL tr_report_columns(to_regclass(format('public.%I', s.relation))) c
     WHERE retreportcolumns.source IS NULL OR s.source = retreportcolumns.source
     ORDER BY s.source, c.colnumber;
END $$;

-- ---- The rows of a source ----

-- One value of the row t as JSON text: numbers and flags as JSON numbers and
-- booleans, dates as yyyy-mm-dd, date-times as yyyy-mm-ddThh:mm:ss.mmm, times
-- as hh:mm:ss, bytes in base64, everything else as its text; NULL as null.
CREATE FUNCTION tr_report_cell(colname text, coltype text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT format('coalesce(to_json(%s)::text, ''null'')',
                  CASE coltype
                      WHEN 'integer' THEN format('t.%I', colname)
                      WHEN 'decimal' THEN format('t.%I', colname)
                      WHEN 'boolean' THEN format('t.%I', colname)
                      WHEN 'date' THEN format('to_char(t.%I, ''YYYY-MM-DD'')', colname)
                      WHEN 'datetime' THEN format('to_char(t.%I, ''YYYY-MM-DD"T"HH24:MI:SS.MS'')', colname)
                      WHEN 'binary' THEN format('translate(encode(t.%I, ''base64''), E''\n'', '''')', colname)
                      ELSE format('t.%I::text', colname)
                  END)
$$;

-- One node of a report's filter as SQL over the source's row t. A node is
--   {"column": name, "op": "=" | "<>" | "<" | ">" | "<=" | ">=", "value": v}
--   {"and": [node, ...]}, {"or": [node, ...]} or {"not": node}
-- where v is a JSON text, number or boolean, or null (or left out), which
-- compares with = and <> only and asks whether the column is empty (NULL).
-- The column must be one of the relation's. The value is read as the
-- column's own type, and one that cannot be is refused (TR002); it joins the
-- arguments (newargs) and the SQL reads it from there as $1[n]. Nothing of
-- the node becomes SQL text but the column's quoted name and one of the six
-- operators; anything else is refused (TR003).
CREATE FUNCTION tr_report_condition(relation regclass, source text, node jsonb, args text[], depth integer,
                                    OUT condition text, OUT newargs text[])
LANGUAGE plpgsql STABLE AS $$
DECLARE
    keys text[];
    child jsonb;
    part text;
    parts text[] := '{}';
    found_column text;
    found_type text;
    op text;
    value text;
BEGIN
    newargs := args;
    IF depth > 200 THEN
        RAISE EXCEPTION 'The filter of the report source % is nested too deeply.', source USING ERRCODE = 'TR003';
    END IF;
    IF jsonb_typeof(node) IS DISTINCT FROM 'object' THEN
        RAISE EXCEPTION 'The filter of the report source % is not valid: % is not a condition.',
            source, coalesce(node::text, 'nothing') USING ERRCODE = 'TR003';
    END IF;
    keys := ARRAY(SELECT k FROM jsonb_object_keys(node) k ORDER BY k);

    IF keys IN (ARRAY['and'], ARRAY['or']) THEN
        IF jsonb_typeof(node -> keys[1]) IS DISTINCT FROM 'array' OR jsonb_array_length(node -> keys[1]) = 0 THEN
            RAISE EXCEPTION 'The filter of the report source % is not valid: "%" needs a list of conditions.',
                source, keys[1] USING ERRCODE = 'TR003';
        END IF;
        FOR child IN SELECT e FROM jsonb_array_elements(node -> keys[1]) e LOOP
            SELECT c.condition, c.newargs INTO part, newargs
              FROM tr_report_condition(relation, source, child, newargs, depth + 1) c;
            parts := parts || part;
        END LOOP;
        condition := '(' || array_to_string(parts, CASE keys[1] WHEN 'and' THEN ' AND ' ELSE ' OR ' END) || ')';
        RETURN;
    END IF;

    IF keys = ARRAY['not'] THEN
        SELECT c.condition, c.newargs INTO part, newargs
          FROM tr_report_condition(relation, source, node -> 'not', newargs, depth + 1) c;
        condition := '(NOT ' || part || ')';
        RETURN;
    END IF;

    IF keys NOT IN (ARRAY['column', 'op'], ARRAY['column', 'op', 'value']) THEN
        RAISE EXCEPTION 'The filter of the report source % is not valid: % is not a condition.', source, node::text
            USING ERRCODE = 'TR003';
    END IF;
    IF jsonb_typeof(node -> 'column') IS DISTINCT FROM 'string' THEN
        RAISE EXCEPTION 'The filter of the report source % is not valid: % names no column.', source, node::text
            USING ERRCODE = 'TR003';
    END IF;
    SELECT c.colname, c.sqltype INTO found_column, found_type
      FROM tr_report_columns(relation) c
     WHERE c.colname = lower(node ->> 'column');
    IF NOT FOUND THEN
        RAISE EXCEPTION 'The report source % has no column "%".', source, node ->> 'column' USING ERRCODE = 'TR003';
    END IF;
    op := CASE WHEN jsonb_typeof(node -> 'op') = 'string' THEN node ->> 'op' END;
    IF op IS NULL OR op NOT IN ('=', '<>', '<', '>', '<=', '>=') THEN
        RAISE EXCEPTION 'The filter of the report source % compares by %, which is not one of = <> < > <= >=.',
            source, node -> 'op' USING ERRCODE = 'TR003';
    END IF;

    CASE coalesce(jsonb_typeof(node -> 'value'), 'null')
    WHEN 'null' THEN
        IF op NOT IN ('=', '<>') THEN
            RAISE EXCEPTION 'The column % of the report source % cannot be compared with no value by %.',
                found_column, source, op USING ERRCODE = 'TR002';
        END IF;
        condition := format('(t.%I IS %sNULL)', found_column, CASE op WHEN '=' THEN '' ELSE 'NOT ' END);
    WHEN 'string', 'number', 'boolean' THEN
        value := node ->> 'value';
        BEGIN
            EXECUTE format('SELECT $1::%s', found_type) USING value;
        EXCEPTION WHEN data_exception THEN
            RAISE EXCEPTION 'The value "%" cannot be compared with the column % of the report source %.',
                value, found_column, source USING ERRCODE = 'TR002';
        END;
        newargs := newargs || value;
        condition := format('(t.%I %s $1[%s]::%s)', found_column, op, cardinality(newargs), found_type);
    ELSE
        RAISE EXCEPTION 'The filter of the report source % is not valid: % is not a value.', source, node -> 'value'
            USING ERRCODE = 'TR003';
    END CASE;
END $$;

-- The rows of one report source. Every argument is data, never SQL:
--
--   source     a source of the catalogue (reportsource), any letter case;
--   columns    the columns wanted, "a, b, c" (none: every column, in the
--              order retreportcolumns gives them), each one of the source's;
--   filter     the record selection as a JSON tree (tr_report_condition),
--              its values bound as parameters;
--   sortorder  "a, b DESC": columns of the source, each ASC or DESC;
--   site       the site the caller works at: only the rows of which one of
--              the source's site columns is that site (none: every site the
--              caller may see).
--
-- A name that is not the source's, or a direction other than ASC or DESC, is
-- refused (TR003); a value that does not fit its column's type is refused
-- (TR002). A login that is not a security administrator gets only the rows
-- of its user's locations (the source's site columns, tr_caller_has_site),
-- whatever the filter asks, and a site outside them is refused (TR005).
--
-- Each row comes as one text: a JSON array of the columns' values in the
-- order asked for (tr_report_cell), so that a text keeps its blanks, tabs
-- and line breaks, an empty value stays apart from an empty text, and the
-- program reads every value by its column's type.
CREATE FUNCTION retreportrows(source citext DEFAULT NULL, columns text DEFAULT NULL, filter jsonb DEFAULT NULL,
                              sortorder text DEFAULT NULL, site citext DEFAULT NULL)
RETURNS TABLE (r_row text)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    rel regclass := tr_report_relation(retreportrows.source);
    spelled citext;
    item text;
    words text[];
    col record;
    cells text[] := '{}';
    conditions text[] := '{}';
    ordering text[] := '{}';
    args text[] := '{}';
    sites citext[];
    worksite citext := nullif(btrim(retreportrows.site), '');
    part text;
BEGIN
    SELECT s.source INTO spelled FROM reportsource s WHERE s.source = retreportrows.source;

    IF coalesce(btrim(retreportrows.columns), '') = '' THEN
        FOR col IN SELECT * FROM tr_report_columns(rel) c ORDER BY c.colnumber LOOP
            cells := cells || tr_report_cell(col.colname, col.coltype);
        END LOOP;
    ELSE
        FOREACH item IN ARRAY string_to_array(retreportrows.columns, ',') LOOP
            SELECT * INTO col FROM tr_report_columns(rel) c WHERE c.colname = lower(btrim(item));
            IF NOT FOUND THEN
                RAISE EXCEPTION 'The report source % has no column "%".', spelled, btrim(item) USING ERRCODE = 'TR003';
            END IF;
            cells := cells || tr_report_cell(col.colname, col.coltype);
        END LOOP;
    END IF;

    IF retreportrows.filter IS NOT NULL AND retreportrows.filter <> 'null'::jsonb THEN
        SELECT c.condition, c.newargs INTO part, args
          FROM tr_report_condition(rel, spelled::text, retreportrows.filter, args, 1) c;
        conditions := conditions || part;
    END IF;

    IF NOT tr_caller_is_security_admin() THEN
        sites := ARRAY(SELECT m.majorlocid FROM majorloc m WHERE tr_caller_has_site(m.majorlocid));
        SELECT '(' || string_agg(format('t.%I = ANY ($2)', c), ' OR ') || ')' INTO part
          FROM reportsource s, unnest(s.sitecolumns) c
         WHERE s.source = retreportrows.source;
        conditions := conditions || part;
    END IF;

    IF worksite IS NOT NULL THEN
        IF NOT tr_caller_has_site(worksite) THEN
            RAISE EXCEPTION 'The current user may not read the rows of site %: it is not one of the user''s locations.',
                worksite USING ERRCODE = 'TR005';
        END IF;
        SELECT '(' || string_agg(format('t.%I = $3', c), ' OR ') || ')' INTO part
          FROM reportsource s, unnest(s.sitecolumns) c
         WHERE s.source = retreportrows.source;
        conditions := conditions || part;
    END IF;

    IF coalesce(btrim(retreportrows.sortorder), '') <> '' THEN
        FOREACH item IN ARRAY string_to_array(retreportrows.sortorder, ',') LOOP
            words := regexp_split_to_array(btrim(item), '\s+');
            IF cardinality(words) > 2 OR upper(coalesce(words[2], 'ASC')) NOT IN ('ASC', 'DESC') THEN
                RAISE EXCEPTION
                    'The report source % cannot be sorted by "%": a sort key is a column, then ASC or DESC.',
                    spelled, btrim(item) USING ERRCODE = 'TR003';
            END IF;
            SELECT * INTO col FROM tr_report_columns(rel) c WHERE c.colname = lower(words[1]);
            IF NOT FOUND THEN
                RAISE EXCEPTION 'The report source % cannot be sorted by "%": it has no such column.', spelled, words[1]
                    USING ERRCODE = 'TR003';
            END IF;
            ordering := ordering || format('t.%I %s', col.colname, upper(coalesce(words[2], 'ASC')));
        END LOOP;
    END IF;

    RETURN QUERY EXECUTE
        format('SELECT %s FROM public.%I t', '''['' || ' || array_to_string(cells, ' || '','' || ') || ' || '']''',
               (SELECT c.relname FROM pg_class c WHERE c.oid = rel))
        || CASE WHEN cardinality(conditions) = 0 THEN '' ELSE ' WHERE ' || array_to_string(conditions, ' AND ') END
        || CASE WHEN cardinality(ordering) = 0 THEN '' ELSE ' ORDER BY ' || array_to_string(ordering, ', ') END
        USING args, sites, worksite;
END $$;

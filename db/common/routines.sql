-- The columns a user may choose for a list, in their order, with what each
-- holds.
CREATE FUNCTION retsortcolumnlist(table_name text DEFAULT NULL)
RETURNS TABLE (r_columnname text, r_caption text, r_datatype text)
LANGUAGE sql STABLE AS $$
    SELECT c.columnname::text, c.caption, c.datatype
      FROM listcolumn c
     WHERE c.listname = retsortcolumnlist.table_name::citext
     ORDER BY c.seq
$$;

-- The search rule of the readers: no criterion matches anything; a criterion
-- holding %, * (which the search boxes let users type for %) or _ is a
-- pattern (an empty column counts as an empty text, so '%' matches it too);
-- any other criterion must equal the value. Letter case never matters.
CREATE FUNCTION tr_matches(value text, criterion text)
RETURNS boolean
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT CASE
        WHEN criterion IS NULL THEN true
        WHEN criterion ~ '[%_*]' THEN coalesce(value, '')::citext LIKE replace(criterion, '*', '%')::citext
        ELSE coalesce(value::citext = criterion::citext, false)
    END
$$;

-- The change token of a row as the readers hand it out and the updates
-- compare it.
CREATE FUNCTION tr_token(stamp timestamp(3))
RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
AS $$
    SELECT to_char(stamp, 'YYYY-MM-DD HH24:MI:SS.MS')
$$;

-- One cell of a configurable list's row as the program reads it: the value's
-- text (NULL as empty), its blanks at both ends trimmed. Callers cast the
-- value to text.
CREATE FUNCTION tr_cell(value text)
RETURNS text
LANGUAGE sql IMMUTABLE AS $$
    SELECT btrim(coalesce(value, ''), ' ')
$$;

-- The expressions of a key list "expression AS name, ...": split at the
-- commas outside parentheses and quotes, each without its name.
CREATE FUNCTION tr_key_expressions(keys text)
RETURNS text[]
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
    result text[] := '{}';
    part text := '';
    depth integer := 0;
    quote text := '';
    ch text;
BEGIN
    FOR i IN 1 .. coalesce(length(keys), 0) LOOP
        ch := substr(keys, i, 1);
        IF quote <> '' THEN
            IF ch = quote THEN
                quote := '';
            END IF;
        ELSIF ch IN ('''', '"') THEN
            quote := ch;
        ELSIF ch = '(' THEN
            depth := depth + 1;
        ELSIF ch = ')' THEN
            depth := depth - 1;
        ELSIF ch = ',' AND depth = 0 THEN
            result := result || regexp_replace(btrim(part), '\s+AS\s+("[^"]*"|\w+)$', '', 'i');
            part := '';
            CONTINUE;
        END IF;
        part := part || ch;
    END LOOP;
    IF btrim(part) <> '' THEN
        result := result || regexp_replace(btrim(part), '\s+AS\s+("[^"]*"|\w+)$', '', 'i');
    END IF;
    RETURN result;
END $$;

-- Opens the cursor of a configurable list: the list's key columns, then the
-- columns the user chose, in the order the user chose, sorted as the user
-- chose. The column list ("a, b, c") and the sort order ("a ASC, b DESC") are
-- user input: each name must be a column of the list's catalogue, and it is
-- replaced by the catalogue's own expression; a direction must be ASC or DESC.
-- Anything else is refused. An empty column list gives every catalogued
-- column.
--
-- Each row comes as one text: every key and chosen column's cell (tr_cell)
-- joined by TABs, which is the program's item of the row. A session whose
-- setting tandrel.list_cells is 'separate' gets the columns one by one.
--
-- source, filter and keys are the calling routine's own SQL (never user
-- input); the filter reads its values as $1[1], $1[2], ... from args.
CREATE FUNCTION tr_open_list(listname text, source text, filter text, keys text, selectlist text, sortorder text,
                             args text[] DEFAULT '{}')
RETURNS refcursor
LANGUAGE plpgsql AS $$
DECLARE
    result refcursor;
    item text;
    name text;
    direction text;
    expr text;
    columns text := '';
    cells text := '';
    ordering text := '';
BEGIN
    IF coalesce(btrim(keys), '') <> '' THEN
        FOREACH expr IN ARRAY tr_key_expressions(keys) LOOP
            cells := cells || CASE WHEN cells = '' THEN '' ELSE ' || E''\t'' || ' END || format('tr_cell((%s)::text)', expr);
        END LOOP;
    END IF;
    IF coalesce(btrim(selectlist), '') = '' THEN
        SELECT string_agg(format('%s AS %I', c.sqlexpr, lower(c.columnname::text)), ', ' ORDER BY c.seq),
               string_agg(format('tr_cell((%s)::text)', c.sqlexpr), ' || E''\t'' || ' ORDER BY c.seq)
          INTO columns, expr FROM listcolumn c WHERE c.listname = tr_open_list.listname::citext;
        cells := cells || CASE WHEN cells = '' OR expr IS NULL THEN '' ELSE ' || E''\t'' || ' END || coalesce(expr, '');
    ELSE
        FOREACH item IN ARRAY string_to_array(selectlist, ',') LOOP
            name := btrim(item);
            SELECT c.sqlexpr INTO expr FROM listcolumn c
             WHERE c.listname = tr_open_list.listname::citext AND c.columnname = name::citext;
            IF NOT FOUND THEN
                RAISE EXCEPTION 'The list % has no column "%".', listname, name USING ERRCODE = 'TR003';
            END IF;
            columns := columns || CASE WHEN columns = '' THEN '' ELSE ', ' END || format('%s AS %I', expr, lower(name));
            cells := cells || CASE WHEN cells = '' THEN '' ELSE ' || E''\t'' || ' END || format('tr_cell((%s)::text)', expr);
        END LOOP;
    END IF;
    IF columns IS NULL OR columns = '' THEN
        RAISE EXCEPTION 'The list % has no columns to show.', listname USING ERRCODE = 'TR003';
    END IF;

    IF coalesce(btrim(sortorder), '') <> '' THEN
        FOREACH item IN ARRAY string_to_array(sortorder, ',') LOOP
            name := split_part(btrim(item), ' ', 1);
            direction := upper(btrim(substr(btrim(item), length(name) + 1)));
            IF direction NOT IN ('', 'ASC', 'DESC') THEN
                RAISE EXCEPTION 'The sort order of % holds "%", which is not ASC or DESC.', listname, direction
                    USING ERRCODE = 'TR003';
            END IF;
            SELECT c.sqlexpr INTO expr FROM listcolumn c
             WHERE c.listname = tr_open_list.listname::citext AND c.columnname = name::citext AND c.sortable = 1;
            IF NOT FOUND THEN
                RAISE EXCEPTION 'The list % cannot be sorted by "%".', listname, name USING ERRCODE = 'TR003';
            END IF;
            ordering := ordering || CASE WHEN ordering = '' THEN ' ORDER BY ' ELSE ', ' END || expr || ' '
                        || CASE WHEN direction = '' THEN 'ASC' ELSE direction END;
        END LOOP;
    END IF;

    OPEN result FOR EXECUTE
        'SELECT '
        || CASE WHEN current_setting('tandrel.list_cells', true) = 'separate'
                THEN CASE WHEN coalesce(keys, '') = '' THEN '' ELSE keys || ', ' END || columns
                ELSE cells || ' AS r_item' END
        || ' FROM ' || source
        || CASE WHEN coalesce(filter, '') = '' THEN '' ELSE ' WHERE ' || filter END
        || ordering
        USING args;
    RETURN result;
END $$;

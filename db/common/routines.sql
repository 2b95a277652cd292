-- The columns a user may choose for a list, in their order.
CREATE FUNCTION retsortcolumnlist(table_name text DEFAULT NULL)
RETURNS TABLE (r_columnname text, r_caption text)
LANGUAGE sql STABLE AS $$
    SELECT c.columnname::text, c.caption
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

-- The columns a user may choose for a list, in their order.
CREATE FUNCTION retsortcolumnlist(table_name text DEFAULT NULL)
RETURNS TABLE (r_columnname text, r_caption text)
LANGUAGE sql STABLE AS $$
    SELECT c.columnname::text, c.caption
      FROM listcolumn c
     WHERE c.listname = retsortcolumnlist.table_name::citext
     ORDER BY c.seq
$$;

-- The cost centre list of a site with the columns and the order the user
-- chose. Each row starts with the cost centre code, which the list window
-- keeps in its hidden first column, then the chosen columns in the chosen
-- order; the rows are sorted as chosen and then by code. The filters follow
-- the common search rule (NULL any, %, _ or * a pattern, otherwise the whole
-- value, letter case ignored); "active" may be Y, N, % or NULL. Without a
-- site the list is empty: codes repeat from site to site. The column and sort
-- lists come from the user's settings file and are checked name by name
-- against the list's catalogue.
CREATE FUNCTION retcostcenterlist2(
    majorlocid        text DEFAULT NULL,
    costcenterid      text DEFAULT NULL,
    description       text DEFAULT NULL,
    costcentergroupid text DEFAULT NULL,
    active            text DEFAULT NULL,
    sortorder         text DEFAULT NULL,
    "select"          text DEFAULT NULL)
RETURNS refcursor
LANGUAGE plpgsql AS $$
BEGIN
    RETURN tr_open_list(
        'CostCenter',
        'costcenter cc'
        ' LEFT JOIN costcentergroup g ON g.costcentergroupid = cc.costcentergroupid'
        ' LEFT JOIN employee emp ON emp.majorlocid = cc.majorlocid AND emp.employeeid = cc.assignto',
        'cc.majorlocid = $1[1]::citext'
        ' AND tr_matches(cc.costcenterid, $1[2])'
        ' AND tr_matches(cc.description, $1[3])'
        ' AND tr_matches(cc.costcentergroupid, $1[4])'
        ' AND tr_matches(cc.active, $1[5])',
        'cc.costcenterid::text AS k_costcenterid',
        retcostcenterlist2."select",
        concat_ws(', ', nullif(btrim(retcostcenterlist2.sortorder), ''), 'costcenterid'),
        ARRAY[retcostcenterlist2.majorlocid, retcostcenterlist2.costcenterid, retcostcenterlist2.description,
              retcostcenterlist2.costcentergroupid, retcostcenterlist2.active]);
END $$;

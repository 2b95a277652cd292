-- Readers of the report catalogue. Callers read the result columns by
-- position, so the order of the columns below is what they rely on.
--
-- The record readers (one category, one report, one link by its id, one
-- entry of a user's list) look their row up by its key: a NULL key finds
-- nothing.

-- Every category, for the category dialog and the catalogue's category box.
CREATE FUNCTION retreportcategorylist()
RETURNS TABLE (r_categoryid integer, r_description citext)
LANGUAGE sql STABLE AS $$
    SELECT c.categoryid, c.description
    FROM reportcategory c
    ORDER BY c.description, c.categoryid
$$;

CREATE FUNCTION retreportcategory(categoryid integer DEFAULT NULL)
RETURNS TABLE (r_categoryid integer, r_description citext, r_lastupdatedate text, r_lastupdateuser citext)
LANGUAGE sql STABLE AS $$
    SELECT c.categoryid, c.description,
           to_char(c.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), c.lastupdateuser
    FROM reportcategory c
    WHERE c.categoryid = retreportcategory.categoryid
$$;

-- The catalogue screen searches by one of file name, category name or
-- description, as a pattern when the text holds % or _, else as the whole
-- value; letter case never matters. A report without a description is found
-- by the pattern '%' like any other.
--
-- orderby names the screen's sort field. It only ever selects one of the
-- fixed orderings below and is refused otherwise: it never becomes query text.
CREATE FUNCTION retreportlist(filename citext DEFAULT NULL, category citext DEFAULT NULL,
                              description citext DEFAULT NULL, orderby text DEFAULT NULL)
RETURNS TABLE (r_id integer, r_filename citext, r_category citext, r_description text)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    sortkey text := lower(btrim(orderby));
BEGIN
    IF sortkey IS NOT NULL AND sortkey NOT IN ('filename', 'category', 'description', 'reportid') THEN
        RAISE EXCEPTION 'The report list cannot be sorted by "%".', orderby
            USING ERRCODE = 'TR002', HINT = 'Sort by FileName, Category, Description or ReportID.';
    END IF;

    RETURN QUERY
    SELECT r.id, r.filename, c.description, r.description
    FROM report r
    JOIN reportcategory c ON c.categoryid = r.categoryid
    WHERE (retreportlist.filename IS NULL
           OR CASE WHEN retreportlist.filename ~ '[%_]' THEN r.filename LIKE retreportlist.filename
                   ELSE r.filename = retreportlist.filename END)
      AND (retreportlist.category IS NULL
           OR CASE WHEN retreportlist.category ~ '[%_]' THEN c.description LIKE retreportlist.category
                   ELSE c.description = retreportlist.category END)
      AND (retreportlist.description IS NULL
           OR CASE WHEN retreportlist.description ~ '[%_]'
                   THEN coalesce(r.description, '')::citext LIKE retreportlist.description
                   ELSE r.description::citext = retreportlist.description END)
    ORDER BY CASE WHEN sortkey = 'category' THEN c.description END,
             CASE WHEN sortkey = 'description' THEN r.description::citext END,
             CASE WHEN sortkey = 'reportid' THEN r.id END,
             r.filename, r.id;
END
$$;

-- One catalogue row with its template, by id or by file name. editdate is
-- given in the form the program sends it back in ('03/15/2004 02:05:09 PM'),
-- so that the program's comparison of file times sees the stored value
-- unchanged.
CREATE FUNCTION retreport(id integer DEFAULT NULL)
RETURNS TABLE (r_id integer, r_filename citext, r_categoryid integer, r_description text, r_template text,
               r_checkout integer, r_editdate text, r_size integer, r_lastupdatedate text,
               r_lastupdateuser citext, r_system integer, r_showonqrt integer, r_templateimage bytea)
LANGUAGE sql STABLE AS $$
    SELECT r.id, r.filename, r.categoryid, r.description, r.template,
           r.checkout, to_char(r.editdate, 'MM/DD/YYYY HH12:MI:SS AM'), r.size,
           to_char(r.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), r.lastupdateuser,
           r.system, r.showonqrt, r.templateimage
    FROM report r
    WHERE r.id = retreport.id
$$;

CREATE FUNCTION retreportbyfilename(filename citext DEFAULT NULL)
RETURNS TABLE (r_id integer, r_filename citext, r_categoryid integer, r_description text, r_template text,
               r_checkout integer, r_editdate text, r_size integer, r_lastupdatedate text,
               r_lastupdateuser citext, r_system integer, r_showonqrt integer, r_templateimage bytea)
LANGUAGE sql STABLE AS $$
    SELECT r.id, r.filename, r.categoryid, r.description, r.template,
           r.checkout, to_char(r.editdate, 'MM/DD/YYYY HH12:MI:SS AM'), r.size,
           to_char(r.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), r.lastupdateuser,
           r.system, r.showonqrt, r.templateimage
    FROM report r
    WHERE r.filename = retreportbyfilename.filename
$$;

-- Links to screens. Called with a link id it loads that link; called with a
-- screen key (and the id NULL) it lists the reports linked to that screen.
-- Either filter left NULL matches every link. The report's file name and
-- description follow the link's own columns for the screens' lists.
CREATE FUNCTION retlinkedreport(linkedreportid integer DEFAULT NULL, formname citext DEFAULT NULL)
RETURNS TABLE (r_linkedreportid integer, r_reportid integer, r_formname citext, r_lastupdatedate text,
               r_lastupdateuser citext, r_filename citext, r_description text)
LANGUAGE sql STABLE AS $$
    SELECT l.linkedreportid, l.reportid, l.formname,
           to_char(l.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), l.lastupdateuser,
           r.filename, r.description
    FROM linkedreport l
    JOIN report r ON r.id = l.reportid
    WHERE (retlinkedreport.linkedreportid IS NULL OR l.linkedreportid = retlinkedreport.linkedreportid)
      AND (retlinkedreport.formname IS NULL OR l.formname = retlinkedreport.formname)
    ORDER BY l.formname, r.filename, l.linkedreportid
$$;

CREATE FUNCTION retuserreport(reportid integer DEFAULT NULL, appuserid integer DEFAULT NULL)
RETURNS TABLE (r_reportid integer, r_appuserid integer, r_lastupdatedate text, r_lastupdateuser citext)
LANGUAGE sql STABLE AS $$
    SELECT u.reportid, u.appuserid,
           to_char(u.lastupdatedate, 'YYYY-MM-DD HH24:MI:SS.MS'), u.lastupdateuser
    FROM userreport u
    WHERE u.reportid = retuserreport.reportid
      AND u.appuserid = retuserreport.appuserid
$$;

-- The reports on one user's own list. The list belongs to the user: without
-- a user there is no list, rather than everybody's.
CREATE FUNCTION retuserreportlist(appuserid integer DEFAULT NULL)
RETURNS TABLE (r_reportid integer, r_filename citext, r_description text)
LANGUAGE sql STABLE AS $$
    SELECT r.id, r.filename, r.description
    FROM userreport u
    JOIN report r ON r.id = u.reportid
    WHERE u.appuserid = retuserreportlist.appuserid
    ORDER BY r.filename, r.id
$$;

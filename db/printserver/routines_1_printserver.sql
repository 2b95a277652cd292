-- The print server's routines: the work orders of its location waiting to be
-- printed, the mark of one printed, and the print data of one work order.
--
-- The print server's login reads and marks work orders of its own location
-- only: a site outside its user's locations is refused (TR005), a work order
-- the site does not have is refused (TR004). Without a site the readers find
-- nothing.

-- Refuses to read the work orders of a site outside the caller's user
-- locations (a security administrator reads every site).
CREATE FUNCTION tr_ps_refuse_foreign_site(site citext)
RETURNS void
LANGUAGE plpgsql STABLE AS $$
BEGIN
    IF NOT tr_caller_has_site(site) THEN
        RAISE EXCEPTION 'The current user may not read work orders of site %: it is not one of the user''s locations.',
            site USING ERRCODE = 'TR005';
    END IF;
END $$;

-- The work orders of a site that are not printed yet, in the order they were
-- requested (then by number, a shorter number first), for one work group or,
-- without one, for every work group. Deleted work orders are left out;
-- hidden ones are printed like any other, since hiding a work order takes it
-- off the clerks' lists, not off the workshop's printer. Column 1 is the
-- number; 2 and 3, the requestor and the description, are only logged.
CREATE FUNCTION retworkrequestnprpt(
    majorlocid  citext DEFAULT NULL,
    workgroupid citext DEFAULT NULL)
RETURNS TABLE (r_workreqno text, r_requestorname text, r_description text)
LANGUAGE plpgsql STABLE AS $$
DECLARE
    site citext := tr_wo_text(retworkrequestnprpt.majorlocid);
    grp citext := tr_wo_text(retworkrequestnprpt.workgroupid);
BEGIN
    IF site IS NULL THEN
        RETURN;
    END IF;
    PERFORM tr_ps_refuse_foreign_site(site);
    RETURN QUERY
    SELECT w.workreqno::text, w.requestorname, w.description
      FROM workrequest w
     WHERE w.majorlocid = site
       AND w.printed = 0
       AND w.status <> 'D'
       AND (grp IS NULL OR w.workgroupid = grp)
     ORDER BY w.reqdatetime, length(w.workreqno), w.workreqno;
END $$;

-- Marks a work order of a site printed. Marking one printed already changes
-- nothing, so that a clerk who has it open can still save it.
CREATE PROCEDURE sp_setprinted(
    workreqno  citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
LANGUAGE plpgsql AS $$
DECLARE
    site citext := tr_wo_text(sp_setprinted.majorlocid);
    old workrequest%ROWTYPE;
BEGIN
    PERFORM tr_require_site(site);
    SELECT * INTO old FROM workrequest w
     WHERE w.majorlocid = site AND w.workreqno = tr_wo_text(sp_setprinted.workreqno)::citext
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Work order % does not exist at %.', coalesce(sp_setprinted.workreqno, '(none)'), site
            USING ERRCODE = 'TR004';
    END IF;
    IF old.printed = 0 THEN
        UPDATE workrequest w
           SET printed = 1, lastupdatedate = tr_next_stamp(old.lastupdatedate), lastupdateuser = session_user
         WHERE w.majorlocid = old.majorlocid AND w.workreqno = old.workreqno;
    END IF;
END $$;

-- The print data of one work order of a site, with its last work in the
-- work history (the latest complete date, then the latest record).
CREATE FUNCTION retworkrequestrpt(
    workreqno  citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS SETOF workorderprintdata
LANGUAGE plpgsql STABLE AS $$
DECLARE
    site citext := tr_wo_text(retworkrequestrpt.majorlocid);
BEGIN
    IF site IS NULL THEN
        RETURN;
    END IF;
    PERFORM tr_ps_refuse_foreign_site(site);
    RETURN QUERY
    SELECT to_char(v.reqdatetime, 'MM/DD/YYYY HH12:MI:SS AM'), v.requestorname, v.reqphone, v.workreqno::text,
           v.equipmentid::text, v.equipmentdesc, v.equipmentmodel, v.equipmentmfg, v.equipmentserialno,
           v.location, v.costcenterid::text, v.costcenterdesc, v.majorlocid::text, v.majorlocdesc,
           v.minorlocid::text, v.minorlocdesc, v.description, v.assignto::text,
           h.costcenterid::text, h.equipmentid::text, h.employeeid::text, h.workclassid::text,
           h.utilitycodeid::text, to_char(h.completedate, 'MM/DD/YYYY HH12:MI:SS AM'), h.priorityid::text,
           h.minorlocid::text, h.worktypeid::text, h.workgroupid::text, h.failurecodeid::text,
           to_char(h.timeonsite, 'HH12:MI:SS AM'), h.completetime::text, h.solution
      FROM vworkrequest v
      LEFT JOIN LATERAL (
            SELECT *
              FROM workhistory wh
             WHERE wh.majorlocid = v.majorlocid AND wh.workreqno = v.workreqno
             ORDER BY wh.completedate DESC NULLS LAST, wh.workhistoryid DESC
             LIMIT 1) h ON true
     WHERE v.majorlocid = site
       AND v.workreqno = tr_wo_text(retworkrequestrpt.workreqno)::citext;
END $$;

-- The print data of one PM work order of a site: its equipment item and its
-- PM instruction. NextPMDate is the day the PM falls due; ManufacturerNo is
-- the item's manufacturer number.
CREATE FUNCTION retpmworkorderreport(
    workreqno  citext DEFAULT NULL,
    majorlocid citext DEFAULT NULL)
RETURNS SETOF pmworkorderprintdata
LANGUAGE plpgsql STABLE AS $$
DECLARE
    site citext := tr_wo_text(retpmworkorderreport.majorlocid);
BEGIN
    IF site IS NULL THEN
        RETURN;
    END IF;
    PERFORM tr_ps_refuse_foreign_site(site);
    RETURN QUERY
    SELECT w.workreqno::text, w.equipmentid::text, e.physlocation, w.location, e.description,
           e.mfgname::text, e.model, e.serialno, w.costcenterid::text, e.classcodeid::text,
           w.instructionno::text, pi.frequency::text, to_char(w.pmduedate, 'MM/DD/YYYY'), e.comments,
           w.assignto::text, pi.instructions, w.majorlocid::text
      FROM workrequest w
      LEFT JOIN equipment e ON e.majorlocid = w.majorlocid AND e.equipmentid = w.equipmentid
      LEFT JOIN pminstruction pi ON pi.majorlocid = w.majorlocid AND pi.instructionno = w.instructionno
     WHERE w.majorlocid = site
       AND w.workreqno = tr_wo_text(retpmworkorderreport.workreqno)::citext;
END $$;

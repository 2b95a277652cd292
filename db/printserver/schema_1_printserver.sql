-- The print server's print data of one work order. Its record finds the
-- columns by name, and a column's name here is the name the record asks for
-- (PostgreSQL keeps them in lower case; the record matches without regard to
-- letter case). A row type of its own lets a column be called workreqno or
-- majorlocid although the reading routine takes parameters of those names.
--
-- Every value is a text; dates and times travel as the desktop's own texts,
-- "mm/dd/yyyy hh:mm:ss AM" or "mm/dd/yyyy".

-- An ordinary work order, with the last work done on it (the hist_ columns,
-- empty while no work is in the work history).
CREATE TYPE workorderprintdata AS (
    reqdatetime        text,
    requestorname      text,
    reqphone           text,
    workreqno          text,
    equipmentid        text,
    equipmentdesc      text,
    equipmentmodel     text,
    equipmentmfg       text,
    equipmentserialno  text,
    location           text,
    costcenterid       text,
    costcenterdesc     text,
    majorlocid         text,
    majorlocdesc       text,
    minorlocid         text,
    minorlocdesc       text,
    problem            text,
    assignto           text,
    hist_costcenterid  text,
    hist_equipmentid   text,
    hist_employeeid    text,
    hist_workclassid   text,
    hist_utilitycodeid text,
    hist_completedate  text,
    hist_priorityid    text,
    hist_minorlocid    text,
    hist_worktypeid    text,
    hist_workgroupid   text,
    hist_actioncode    text,
    hist_timeonsite    text,
    hist_completetime  text,
    hist_solution      text
);

-- A PM work order, with its equipment item and PM instruction.
CREATE TYPE pmworkorderprintdata AS (
    workreqno      text,
    equipmentid    text,
    physlocation   text,
    location       text,
    equipmentdesc  text,
    manufacturerno text,
    model          text,
    serialno       text,
    costcenter     text,
    classcodeid    text,
    instructionno  text,
    frequency      text,
    nextpmdate     text,
    comments       text,
    assignto       text,
    instructions   text,
    majorlocid     text
);

-- Demo work history of the two hospitals: about five months of completed
-- work, each job on a closed work order of its own (a few recorded without
-- one), with the parts it used; and the time sheets and cost-centre hours of
-- last week and this week. Dates count back from the day the demo is built,
-- so the history screens' default two-month range always shows work.

CREATE TEMPORARY TABLE demo_job (
    seq        integer GENERATED ALWAYS AS IDENTITY,
    majorlocid text,
    daysago    integer,
    doneat     time,
    leadhours  integer,   -- from the request to the completion
    ein        text,
    employeeid text,
    costcenter text,
    minorlocid text,
    worktype   text,
    priority   text,
    actioncode text,
    workgroup  text,
    workclass  text,
    utility    text,
    minutes    integer,
    problem    text,
    solution   text,
    requestor  text,
    phone      text,
    pminst     text,
    parts      text,      -- "PARTNO:QTY PARTNO:QTY"
    workorder  boolean,   -- false: recorded without a work order
    chargeable integer
) ON COMMIT DROP;

INSERT INTO demo_job (majorlocid, daysago, doneat, leadhours, ein, employeeid, costcenter, minorlocid, worktype,
                      priority, actioncode, workgroup, workclass, utility, minutes, problem, solution, requestor,
                      phone, pminst, parts, workorder, chargeable) VALUES
    ('MAIN', 148, '10:40', 50, 'AHU-1', '1001', '7010', 'FAC', 'PM', 'PM', 'INSP', 'HVAC', 'PREV', 'HVAC', 120,
     'Quarterly PM due.', 'Replaced filters, tensioned belts, lubricated bearings, cleaned condensate pan.',
     NULL, NULL, 'AHU-Q', 'FLT-2420-M8:12 BLT-A42:2', true, 0),
    ('MAIN', 141, '14:15', 6, 'IP-10240', '1003', '4010', 'ER', 'CM', 'URG', 'REPL', 'BIOMED', 'REPAIR', NULL, 45,
     'Occlusion alarm on channel A with a new set.', 'Replaced the upstream pressure sensor seal; flow test passed.',
     'Dr. Helen Byrne', 'x4401', NULL, 'TUB-IVP-200:1 FUS-T315:1', true, 1),
    ('MAIN', 133, '09:05', 1, 'GEN-1', '1002', '7010', 'FAC', 'EMER', 'EMER', 'REP', 'ELEC', 'REPAIR', 'EMERPWR', 90,
     'Generator failed to start on the weekly test.', 'Replaced the starting battery and cleaned the terminals; load test 30 min.',
     'Dermot Hayes', 'x2200', NULL, 'BAT-12V7:2', true, 0),
    ('MAIN', 127, '11:30', 70, 'DF-0415', '1003', '4010', 'ER', 'PM', 'PM', 'CAL', 'BIOMED', 'CALIB', NULL, 30,
     'Quarterly defibrillator check.', 'Energy output within 5% at 50, 150 and 200 J; pacing verified.',
     NULL, NULL, 'DEF-Q', NULL, true, 0),
    ('MAIN', 120, '15:45', 22, NULL, '1004', '4100', 'SURG', 'CM', 'ROUT', 'REP', 'PLUMB', 'REPAIR', 'PLUMB', 60,
     'Scrub sink in OR 2 drips after shut-off.', 'Replaced the cartridge and the spout O-rings.',
     'Fiona Kerr', 'x3120', NULL, NULL, true, 1),
    ('MAIN', 112, '08:20', 30, 'VT-0107', '1007', '4020', 'ICU', 'PM', 'PM', 'INSP', 'BIOMED', 'PREV', 'MEDGAS', 90,
     'Semi-annual ventilator service.', 'Replaced inspiratory filters and O2 cell; leak test and alarms verified.',
     NULL, NULL, 'VENT-SA', NULL, true, 0),
    ('MAIN', 105, '13:10', 3, 'CH-1', '1006', '7010', 'FAC', 'CM', 'URG', 'ADJ', 'HVAC', 'REPAIR', 'HVAC', 150,
     'Chiller tripping on low refrigerant pressure.', 'Adjusted the expansion valve and reset the safeties; monitored for two hours.',
     'Dermot Hayes', 'x2200', NULL, NULL, true, 0),
    ('MAIN', 98, '10:00', 48, 'PM-3301', '1003', '4020', 'ICU', 'CM', 'ROUT', 'REPL', 'BIOMED', 'REPAIR', NULL, 25,
     'SpO2 reading drops out intermittently.', 'Sensor cable worn at the connector; replaced the sensor.',
     'Joan McCarthy', 'x4471', NULL, 'SEN-SPO2-AD:1', true, 1),
    ('MAIN', 91, '16:30', 26, NULL, '1005', '8010', NULL, 'SR', 'ROUT', 'ADJ', 'CARP', 'REPAIR', NULL, 40,
     'Office door in administration will not latch.', 'Realigned the strike plate and adjusted the closer.',
     'Susan Quinn', 'x1005', NULL, NULL, true, 1),
    ('MAIN', 84, '09:40', 54, 'AHU-3', '1001', '4100', 'SURG', 'PM', 'PM', 'INSP', 'HVAC', 'PREV', 'HVAC', 135,
     'Quarterly PM due.', 'Replaced final filters (MERV 13) and belts; checked OR pressure differentials.',
     NULL, NULL, 'AHU-Q', 'FLT-2424-M13:6 BLT-B55:2', true, 0),
    ('MAIN', 77, '14:00', 5, 'SP-2201', '1007', '4020', 'ICU', 'CM', 'URG', 'NPF', 'BIOMED', 'REPAIR', NULL, 20,
     'Pump reported alarming without cause.', 'Ran the pump for 2 h on the bench; no fault found. Returned to ICU.',
     'Joan McCarthy', 'x4471', NULL, NULL, true, 1),
    ('MAIN', 70, '11:15', 2, 'ELV-1', '1002', '7010', 'FAC', 'EMER', 'EMER', 'VEND', 'ELEC', 'REPAIR', 'VERT', 60,
     'Elevator 1 stuck between floors 2 and 3; no passengers.', 'Door operator fault; contractor replaced the door operator board.',
     'Security desk', 'x5000', NULL, NULL, true, 0),
    ('MAIN', 63, '10:25', 96, 'IP-10231', '1003', '4020', 'ICU', 'PM', 'PM', 'CAL', 'BIOMED', 'CALIB', NULL, 45,
     'Annual performance verification.', 'Flow accuracy and occlusion pressure within the manufacturer''s limits; battery replaced.',
     NULL, NULL, 'INF-A', 'BAT-AA:4', true, 0),
    ('MAIN', 63, '11:20', 96, 'IP-10232', '1003', '4020', 'ICU', 'PM', 'PM', 'CAL', 'BIOMED', 'CALIB', NULL, 45,
     'Annual performance verification.', 'Flow accuracy and occlusion pressure within the manufacturer''s limits.',
     NULL, NULL, 'INF-A', NULL, true, 0),
    ('MAIN', 56, '15:00', 28, NULL, '1002', '5010', 'RAD', 'CM', 'ROUT', 'REPL', 'ELEC', 'REPAIR', 'ELEC', 35,
     'Two ceiling lights out in the radiology corridor.', 'Replaced the fluorescent tubes with LED tubes and bypassed the ballasts.',
     'Paul Grant', 'x3310', NULL, 'LMP-LED-T8:4', true, 1),
    ('MAIN', 49, '08:50', 1, 'BLR-1', '1001', '7010', 'FAC', 'EMER', 'EMER', 'REP', 'HVAC', 'REPAIR', 'STEAM', 180,
     'Boiler 1 locked out on flame failure overnight.', 'Cleaned the flame scanner and replaced the igniter; boiler back on line.',
     'Night engineer', 'x2201', NULL, 'BRG-6203:1', true, 0),
    ('MAIN', 42, '13:35', 72, 'DF-0416', '1007', '4100', 'MED3W', 'PM', 'PM', 'CAL', 'BIOMED', 'CALIB', NULL, 35,
     'Quarterly defibrillator check.', 'Energy output within the manufacturer''s limits; battery at 62%, replaced.',
     NULL, NULL, 'DEF-Q', 'BAT-LI-DEFIB:1', true, 0),
    ('MAIN', 35, '10:10', 20, NULL, '1004', '5020', 'LAB', 'CM', 'URG', 'CLN', 'PLUMB', 'REPAIR', 'PLUMB', 50,
     'Lab sink drain backing up.', 'Cleared the drain line with the power auger; flushed and tested.',
     'Rita Osei', 'x3420', NULL, NULL, true, 1),
    ('MAIN', 28, '14:40', 4, 'IP-10240', '1007', '4010', 'ER', 'CM', 'URG', 'USR', 'BIOMED', 'REPAIR', NULL, 15,
     'Pump will not accept the drug library entry.', 'Operator selected the wrong care area; instructed the charge nurse.',
     'Mark Devlin', 'x4402', NULL, NULL, true, 1),
    ('MAIN', 21, '09:30', 46, 'AHU-1', '1001', '7010', 'FAC', 'PM', 'PM', 'INSP', 'HVAC', 'PREV', 'HVAC', 110,
     'Quarterly PM due.', 'Replaced filters; belts in good condition; lubricated bearings.',
     NULL, NULL, 'AHU-Q', 'FLT-2420-M8:12', true, 0),
    ('MAIN', 17, '11:05', 0, NULL, '1003', '4100', 'SURG', 'INSP', 'SCHED', 'INSP', 'BIOMED', 'SAFETY', 'ELEC', 60,
     'Electrical safety round, operating rooms 1-4.', 'All line isolation monitors and receptacles tested; no deficiencies.',
     NULL, NULL, NULL, NULL, false, 0),
    ('MAIN', 14, '15:20', 30, 'FD-0201', '1005', '4100', 'SURG', 'CM', 'ROUT', 'ADJ', 'CARP', 'REPAIR', 'FIRE', 45,
     'Fire door does not close fully on release.', 'Adjusted the closer and the coordinator; door closes and latches on alarm.',
     'Dr. Aidan Walsh', 'x3100', NULL, NULL, true, 1),
    ('MAIN', 10, '10:45', 3, 'PM-3301', '1003', '4020', 'ICU', 'CM', 'URG', 'REPL', 'BIOMED', 'REPAIR', NULL, 30,
     'Bed 3 monitor shows no SpO2 and resets itself.', 'Replaced the SpO2 sensor and the blown fuse of the power module.',
     'Joan McCarthy', 'x4471', NULL, 'SEN-SPO2-AD:1 FUS-T315:2', true, 1),
    ('MAIN', 7, '13:50', 24, 'GEN-1', '1002', '7010', 'FAC', 'INSP', 'SCHED', 'INSP', 'ELEC', 'SAFETY', 'EMERPWR', 60,
     'Monthly generator load test.', 'Ran 30 minutes at 40% load; transfer time 7 s; no alarms.',
     NULL, NULL, NULL, NULL, true, 0),
    ('MAIN', 5, '09:15', 2, 'VT-0107', '1007', '4020', 'ICU', 'EMER', 'EMER', 'REPL', 'BIOMED', 'REPAIR', 'MEDGAS', 40,
     'Ventilator alarming low O2 supply pressure.', 'Replaced the O2 inlet filter and the fuse; supply pressure normal.',
     'Joan McCarthy', 'x4471', NULL, 'FUS-ATM5:1', true, 1),
    ('MAIN', 3, '14:30', 20, NULL, '1004', '6010', NULL, 'SR', 'ROUT', 'REPL', 'PLUMB', 'REPAIR', 'PLUMB', 55,
     'Water softener prefilter for the dish machine is clogged.', 'Replaced the RO prefilter cartridge; pressure restored.',
     'Gary Lyons', 'x6010', NULL, 'FLT-WTR-RO:2', true, 1),
    ('MAIN', 1, '11:40', 5, 'IP-10231', '1003', '4020', 'ICU', 'CM', 'URG', 'REPL', 'BIOMED', 'REPAIR', NULL, 25,
     'Pump tubing door latch broken.', 'Replaced the door latch assembly; tested with a new set.',
     'Joan McCarthy', 'x4471', NULL, 'TUB-IVP-200:1', true, 1),

    ('NORTH', 139, '10:30', 30, 'N-AHU-1', '2001', '7010', 'MAINT', 'CM', 'ROUT', 'REPL', 'HVAC', 'REPAIR', 'HVAC', 90,
     'Air handler squealing at start-up.', 'Replaced the worn cogged belt and realigned the sheaves.',
     'Brian Tate', 'x200', NULL, 'BLT-3VX500:2', true, 0),
    ('NORTH', 118, '14:10', 8, 'N-IP-501', '2002', '4010', 'ER', 'CM', 'URG', 'REPL', 'BIOMED', 'REPAIR', NULL, 40,
     'Pump shows a battery fault on mains power.', 'Replaced the internal battery; ran the battery test.',
     'Dr. Owen Pike', 'x101', NULL, 'BAT-12V7:1', true, 1),
    ('NORTH', 96, '09:00', 2, 'N-GEN-1', '2003', '7010', 'MAINT', 'EMER', 'EMER', 'REP', 'ELEC', 'REPAIR', 'EMERPWR', 120,
     'Generator block heater not working; engine cold.', 'Replaced the heater element fuse and the thermostat; heater cycling.',
     'Brian Tate', 'x200', NULL, 'FUS-ABC2:2', true, 0),
    ('NORTH', 75, '13:20', 50, 'N-PM-520', '1003', '4010', 'ER', 'CM', 'ROUT', 'REPL', 'BIOMED', 'REPAIR', NULL, 30,
     'NIBP readings erratic on the ER monitor.', 'Replaced the adult NIBP cuff; readings verified with the simulator.',
     'Dr. Owen Pike', 'x101', NULL, 'CUF-NIBP-AD:1', true, 1),
    ('NORTH', 61, '11:45', 24, NULL, '2004', '4300', 'MEDSURG', 'SR', 'ROUT', 'REP', 'PLUMB', 'REPAIR', 'PLUMB', 45,
     'Patient bathroom toilet runs continuously, room 210.', 'Replaced the flapper and adjusted the fill valve.',
     'Carol Bell', 'x210', NULL, NULL, true, 1),
    ('NORTH', 47, '15:30', 20, NULL, '2001', '4300', 'MEDSURG', 'CM', 'ROUT', 'REPL', 'HVAC', 'REPAIR', NULL, 60,
     'Medication refrigerator not holding temperature.', 'Replaced the door gasket; temperature stable at 4 C overnight.',
     'Carol Bell', 'x210', NULL, 'GSK-REF-2236:1', true, 1),
    ('NORTH', 33, '10:05', 96, 'N-DF-510', '2002', '4010', 'ER', 'INSP', 'SCHED', 'INSP', 'BIOMED', 'SAFETY', NULL, 30,
     'Defibrillator safety inspection.', 'Energy output and electrical safety within limits.',
     NULL, NULL, NULL, 'BAT-9V:1', true, 0),
    ('NORTH', 19, '09:25', 1, 'N-AHU-1', '2001', '7010', 'MAINT', 'EMER', 'EMER', 'REPL', 'HVAC', 'REPAIR', 'HVAC', 75,
     'No air flow to the ER; air handler off.', 'Belt thrown; replaced the belt and the filters.',
     'Night supervisor', 'x100', NULL, 'BLT-3VX500:1 FLT-2420-M8:4', true, 0),
    ('NORTH', 12, '14:50', 30, 'N-IP-502', '1003', '4300', 'MEDSURG', 'CM', 'URG', 'REPL', 'BIOMED', 'REPAIR', NULL, 35,
     'Pump rejects new tubing sets.', 'Cleaned the tubing channel and replaced a damaged set.',
     'Carol Bell', 'x210', NULL, 'TUB-IVP-200:1', true, 1),
    ('NORTH', 6, '11:10', 0, NULL, '2005', '8010', 'OUTPT', 'SR', 'ROUT', 'CLN', 'GROUNDS', 'REPAIR', NULL, 90,
     'Snow and ice at the clinic entrance.', 'Cleared the walks and spread salt at both entrances.',
     NULL, NULL, NULL, NULL, false, 0),
    ('NORTH', 2, '13:00', 22, 'N-PM-520', '2002', '4010', 'ER', 'CM', 'ROUT', 'NPF', 'BIOMED', 'REPAIR', NULL, 20,
     'ECG trace noisy on the ER monitor.', 'No fault found with the simulator; replaced the electrodes and instructed staff.',
     'Dr. Owen Pike', 'x101', NULL, NULL, true, 1);

DO $$
DECLARE
    j demo_job%ROWTYPE;
    done timestamp(0);
    asked timestamp(0);
    wono citext;
    ein citext;
    inst citext;
    dept citext;
    histid integer;
    item text;
BEGIN
    FOR j IN SELECT * FROM demo_job ORDER BY daysago DESC, seq LOOP
        done := (current_date - j.daysago) + j.doneat;
        asked := done - make_interval(hours => j.leadhours);
        -- Equipment and PM instructions come from their own demo data; a
        -- job whose item or instruction is not there is kept without it.
        SELECT e.equipmentid INTO ein FROM equipment e
         WHERE e.majorlocid = j.majorlocid::citext AND e.equipmentid = j.ein::citext;
        SELECT p.instructionno INTO inst FROM pminstruction p
         WHERE p.majorlocid = j.majorlocid::citext AND p.instructionno = j.pminst::citext;
        SELECT g.departmentid INTO dept FROM workgroup g WHERE g.workgroupid = j.workgroup::citext;

        wono := NULL;
        IF j.workorder THEN
            wono := tr_nextworkreqno(j.majorlocid::citext, CASE WHEN j.worktype = 'PM' THEN 'P' ELSE '' END);
            INSERT INTO workrequest (workreqno, majorlocid, reqdatetime, departmentid, workgroupid, status,
                                     minorlocid, equipmentid, costcenterid, requestorname, reqphone, instructionno,
                                     pmduedate, description, pm, printed, assignto, priority, worktype,
                                     completedate, lastupdateuser)
            VALUES (wono, j.majorlocid, asked, dept, j.workgroup, 'C', j.minorlocid, ein, j.costcenter,
                    j.requestor, j.phone, inst, CASE WHEN j.worktype = 'PM' THEN done::date - 2 END, j.problem,
                    CASE WHEN j.worktype = 'PM' THEN 1 ELSE 0 END, 1, j.employeeid, j.priority, j.worktype,
                    done, 'setup');
        END IF;

        INSERT INTO workhistory (majorlocid, departmentid, requestdate, priorityid, minorlocid, costcenterid,
                                 equipmentid, worktypeid, workreqno, requestorname, reqphone, instructionno,
                                 scheduledate, completedate, completetime, employeeid, failurecodeid, workgroupid,
                                 workclassid, utilitycodeid, vendorno, problem, solution, timeonsite, eventid,
                                 complete, chargeable, action, lastupdateuser)
        VALUES (j.majorlocid, dept, asked, j.priority, j.minorlocid, j.costcenter, ein, j.worktype, wono,
                j.requestor, j.phone, inst, CASE WHEN j.worktype = 'PM' THEN done::date - 2 END, done, j.minutes,
                j.employeeid, j.actioncode, j.workgroup, j.workclass, j.utility, NULL, j.problem, j.solution, j.doneat,
                -- the committed activity record's id, drawn as new records draw theirs
                nextval(pg_get_serial_sequence('event', 'eventid')),
                1, j.chargeable, j.solution, 'setup')
        RETURNING workhistoryid INTO histid;

        -- Parts without a work order stay unbooked: a part is always taken
        -- for a work order.
        IF wono IS NOT NULL THEN
            FOREACH item IN ARRAY coalesce(string_to_array(j.parts, ' '), '{}') LOOP
                INSERT INTO partsused (partno, majorlocid, employeeid, workreqno, dateused, qty, qtycost,
                                       workhistoryid, lastupdateuser)
                SELECT p.partno, p.majorlocid, j.employeeid, wono, done::date, split_part(item, ':', 2)::integer,
                       p.cost * split_part(item, ':', 2)::integer, histid, 'setup'
                  FROM parts p
                 WHERE p.majorlocid = j.majorlocid::citext AND p.partno = split_part(item, ':', 1)::citext;
            END LOOP;
        END IF;
    END LOOP;
END
$$;

-- Last week and this week up to today: hours per technician, and the hours
-- the cost centres were charged.
INSERT INTO timesheet (majorlocid, employeeid, workdate, hours, lastupdateuser)
SELECT e.majorlocid, e.employeeid, d.day, h.hours, 'setup'
  FROM (VALUES ('MAIN', '1001', 8.0), ('MAIN', '1002', 8.0), ('MAIN', '1003', 7.5), ('MAIN', '1004', 8.0),
               ('MAIN', '1005', 6.0), ('MAIN', '1007', 10.0), ('NORTH', '1003', 4.0), ('NORTH', '2001', 8.0),
               ('NORTH', '2002', 8.0), ('NORTH', '2003', 7.5), ('NORTH', '2004', 8.0)) AS h (majorlocid, employeeid, hours)
  JOIN employee e ON e.majorlocid = h.majorlocid::citext AND e.employeeid = h.employeeid::citext
 CROSS JOIN LATERAL (
        SELECT day::date FROM generate_series(tr_week_sunday(current_date) - 7, current_date, interval '1 day') AS day
         -- weekdays only; Anna Kowalski is at Northfield on Tuesdays and Thursdays
         WHERE extract(isodow FROM day) < 6
           AND (h.majorlocid <> 'NORTH' OR h.employeeid <> '1003' OR extract(isodow FROM day) IN (2, 4))
       ) d;

INSERT INTO costcenterhours (majorlocid, costcenterid, workdate, hours, lastupdateuser)
SELECT c.majorlocid, c.costcenterid, d.day, h.hours, 'setup'
  FROM (VALUES ('MAIN', '4010', 6.5), ('MAIN', '4020', 9.0), ('MAIN', '4100', 5.5), ('MAIN', '7010', 16.0),
               ('NORTH', '4010', 7.0), ('NORTH', '4300', 5.0), ('NORTH', '7010', 8.5)) AS h (majorlocid, costcenterid, hours)
  JOIN costcenter c ON c.majorlocid = h.majorlocid::citext AND c.costcenterid = h.costcenterid::citext
 CROSS JOIN LATERAL (
        SELECT day::date FROM generate_series(tr_week_sunday(current_date) - 7, current_date, interval '1 day') AS day
         WHERE extract(isodow FROM day) < 6
       ) d;

-- Demo work orders of the two hospitals, the work activity records entered
-- against them, and the parts used. Dates are counted back from the day the
-- demo is loaded, so the ages and due dates in the lists stay believable.
--
-- Saint Brigid (MAIN) numbers its work orders from 5101, Northfield (NORTH)
-- from 2201; PM work orders carry a "P" before the number. The records are
-- owned by the technicians, by the handhelds ("DBO") and by the demo login,
-- so that the demo's activity and commit lists show rows. Equipment and PM
-- instructions are named only when the inventory holds them.

INSERT INTO workrequest (majorlocid, workreqno, reqdatetime, departmentid, workgroupid, status, minorlocid,
                         equipmentid, costcenterid, buildingid, floorid, roomid, requestorname, reqphone,
                         description, priority, worktype, assignto, printed, lastupdateuser)
SELECT v.site, v.workreqno, date_trunc('minute', localtimestamp(0) - v.age * interval '1 hour'),
       v.department, v.workgroup, v.status, v.area,
       (SELECT e.equipmentid FROM equipment e WHERE e.majorlocid = v.site AND e.equipmentid = v.equipment),
       v.costcenter, v.building, v.floor, v.room, v.requestor, v.phone, v.description, v.priority, v.worktype,
       v.assignto, v.printed, 'setup'
  FROM (VALUES
        -- age in hours
        ('MAIN', '5101', 70, 'BIOMED', 'BIOMED', 'O', 'ICU', 'IP-10231', '4020', 'TWR', '02', '220',
         'Joan McCarthy', 'x4412', 'Pump alarms "occlusion downstream" with the line clear. Pulled from bed 1.',
         'URG', 'CM', '1003', 1),
        ('MAIN', '5102', 2, 'FAC', 'ELEC', 'O', 'ER', NULL, '4010', 'TWR', '01', '101',
         'Mark Devlin', 'x4100', 'No power at the headwall outlets on the left side of trauma bay 1.',
         'EMER', 'EMER', '1002', 1),
        ('MAIN', '5103', 26, 'PLANT', 'HVAC', 'O', 'MED3W', NULL, '4100', 'TWR', '03', '301',
         'Nurse Ellen Shaw', 'x4310', 'Patient room 301 is too hot (thermostat reads 80F).',
         'ROUT', 'CM', NULL, 0),
        ('MAIN', '5104', 98, 'FAC', 'PLUMB', 'O', 'OUTPT', NULL, '8010', 'MOB', '02', '215',
         'Clinic front desk', 'x2215', 'Sink faucet in exam room 215 drips constantly.',
         'ROUT', 'CM', '1004', 1),
        ('MAIN', '5105', 50, 'FAC', 'CARP', 'O', 'SURG', NULL, '4100', 'TWR', '02', '202',
         'Fiona Kerr', 'x4220', 'OR 2 corridor door does not close by itself; the closer is leaking oil.',
         'URG', 'CM', '1005', 1),
        ('MAIN', '5106', 480, 'PLANT', 'HVAC', 'R', 'SURG', 'AHU-3', '4100', 'TWR', 'B1', 'B05',
         'Dermot Hayes', 'x5010', 'Supply fan bearing on AHU-3 is noisy again after last month''s repair.',
         'URG', 'CM', '1001', 1),
        ('MAIN', '5107', 25, 'PLANT', 'HVAC', 'D', 'MED3W', NULL, '4100', 'TWR', '03', '301',
         'Nurse Ellen Shaw', 'x4310', 'Room 301 too hot (entered twice).',
         'ROUT', 'CM', NULL, 0),
        ('MAIN', '5108', 340, 'FAC', 'CARP', 'O', 'LAB', NULL, '5020', 'MOB', '02', '210',
         'Rita Osei', 'x3021', 'Stained ceiling tiles above the chemistry bench after the roof leak; waiting for the roofer.',
         'SCHED', 'CM', '1005', 1),
        ('MAIN', '5109', 410, 'BIOMED', 'BIOMED', 'C', 'ER', 'DF-0415', '4010', 'TWR', '01', '102',
         'Dr. Helen Byrne', 'x4101', 'Crash cart 1 defibrillator failed the daily shock test.',
         'EMER', 'CM', '1003', 1),
        ('MAIN', '5110', 760, 'FAC', 'ELEC', 'C', 'RAD', NULL, '5010', 'TWR', '01', '110',
         'Paul Grant', 'x3110', 'Half of the ceiling lights in the CT suite are out.',
         'ROUT', 'CM', '1002', 1),
        ('MAIN', '5111', 150, 'BIOMED', 'BIOMED', 'O', 'ICU', 'SP-2201', '4020', 'TWR', '02', '220',
         'Joan McCarthy', 'x4412', 'Syringe pump shows "E-17 motor" at start-up; still under warranty.',
         'ROUT', 'WARR', '1007', 1),
        ('MAIN', '5112', 220, 'BIOMED', 'BIOMED', 'O', 'ER', NULL, '4010', 'TWR', '01', '102',
         'Mark Devlin', 'x4100', 'Install the new blanket warmer cabinet in trauma bay 2 and connect it to the emergency panel.',
         'SCHED', 'INST', NULL, 0),
        ('MAIN', '5113', 20, 'PLANT', 'HVAC', 'O', 'PHARM', NULL, '8010', 'MOB', '01', '120',
         'Pharmacist on duty', 'x2120', 'Vaccine refrigerator temperature alarm keeps sounding (reads 9C).',
         'URG', 'SR', '1001', 1),
        ('MAIN', '5114', 120, 'FAC', 'CARP', 'N', 'SURG', 'FD-0201', '4100', 'TWR', '02', NULL,
         'Safety Office', NULL, 'Annual fire door inspection.',
         'SCHED', 'INSP', NULL, 0),
        ('MAIN', '5115', 30, 'FAC', 'ELEC', 'O', 'FAC', 'ELV-2', '7010', 'TWR', '01', NULL,
         'Security desk', 'x5555', 'Elevator 2 stopped between floors 2 and 3; nobody inside.',
         'EMER', 'EMER', '1002', 1),
        ('MAIN', 'P5116', 150, 'BIOMED', 'BIOMED', 'O', 'ICU', 'IP-10232', '4020', 'TWR', '02', '221',
         'PM Scheduler', NULL, 'Annual performance verification of the infusion pump.',
         'PM', 'PM', '1003', 1),
        ('MAIN', 'P5117', 150, 'PLANT', 'HVAC', 'O', 'FAC', 'AHU-1', '7010', 'TWR', 'B1', 'B05',
         'PM Scheduler', NULL, 'Quarterly AHU service: filters, belts, bearings, dampers and condensate pan.',
         'PM', 'PM', '1001', 1),
        ('MAIN', 'P5118', 400, 'FAC', 'ELEC', 'O', 'FAC', 'GEN-1', '7010', 'PLANT', '01', NULL,
         'PM Scheduler', NULL, 'Monthly generator load test with the transfer switches.',
         'PM', 'PM', '1002', 1),
        ('MAIN', 'P5119', 900, 'BIOMED', 'BIOMED', 'C', 'MED3W', 'DF-0416', '4100', 'TWR', '03', '340',
         'PM Scheduler', NULL, 'Quarterly defibrillator check: energy output, charge time, pacing, battery.',
         'PM', 'PM', '1003', 1),
        ('MAIN', 'P5120', 150, 'FAC', 'ELEC', 'O', 'FAC', 'ELV-1', '7010', 'TWR', '01', NULL,
         'PM Scheduler', NULL, 'Monthly elevator service by the contractor; escort and sign off.',
         'PM', 'PM', NULL, 0),
        ('MAIN', '5121', 5, 'FAC', 'PLUMB', 'O', NULL, NULL, '6010', 'TWR', 'B1', NULL,
         'Gary Lyons', 'x6010', 'Dish machine drain in the main kitchen backs up.',
         'URG', 'CM', '1004', 1),

        ('NORTH', '2201', 46, 'BIOMED', 'BIOMED', 'O', 'ER', 'N-IP-501', '4010', 'HOSP', '01', '101',
         'Dr. Owen Pike', 'x101', 'Air-in-line alarm with no air in the set.',
         'URG', 'CM', '2002', 1),
        ('NORTH', '2202', 4, 'FAC', 'PLUMB', 'O', 'MEDSURG', NULL, '4300', 'HOSP', '02', NULL,
         'Carol Bell', 'x220', 'No hot water in the whole medical/surgical ward.',
         'EMER', 'EMER', '2004', 1),
        ('NORTH', '2203', 75, 'FAC', 'ELEC', 'O', 'OUTPT', NULL, '8010', 'CLIN', '01', '11',
         'Clinic reception', 'x300', 'Lights in exam room 2 flicker.',
         'ROUT', 'CM', NULL, 0),
        ('NORTH', '2204', 600, 'PLANT', 'HVAC', 'R', 'MAINT', 'N-AHU-1', '7010', 'BOIL', '01', '1',
         'Brian Tate', 'x400', 'Belt squeal from AHU-1 at start-up; came back after the belt was tensioned.',
         'ROUT', 'CM', '2001', 1),
        ('NORTH', '2205', 820, 'FAC', 'PLUMB', 'C', 'IMG', NULL, '5010', 'HOSP', '01', '105',
         'Neil Ross', 'x105', 'Darkroom sink drain is slow.',
         'ROUT', 'CM', '2004', 1),
        ('NORTH', '2206', 300, 'FAC', 'ELEC', 'D', NULL, NULL, NULL, NULL, NULL, NULL,
         'Janet Cole', 'x800', 'Test request, entered in error.',
         'ROUT', 'SR', NULL, 0),
        ('NORTH', '2207', 1500, 'EVS', 'GROUNDS', 'O', NULL, NULL, '7010', NULL, NULL, NULL,
         'Brian Tate', 'x400', 'Snow removal standby for the winter: ambulance bay and main entrance first.',
         'SCHED', 'SR', '2005', 1),
        ('NORTH', 'P2208', 100, 'FAC', 'ELEC', 'O', 'MAINT', 'N-GEN-1', '7010', 'BOIL', '01', NULL,
         'PM Scheduler', NULL, 'Monthly generator load test.',
         'PM', 'PM', '2003', 1),
        ('NORTH', 'P2209', 100, 'BIOMED', 'BIOMED', 'O', 'ER', 'N-DF-510', '4010', 'HOSP', '01', '101',
         'PM Scheduler', NULL, 'Monthly defibrillator check.',
         'PM', 'PM', '1003', 1),
        ('NORTH', 'P2210', 1100, 'FAC', 'PLUMB', 'C', 'ER', 'N-FD-101', '4010', 'HOSP', '01', NULL,
         'PM Scheduler', NULL, 'Annual fire door inspection.',
         'PM', 'PM', '2004', 1),
        ('NORTH', '2211', 28, 'FAC', 'ELEC', 'O', 'MEDSURG', NULL, '4300', 'HOSP', '02', '202',
         'Carol Bell', 'x220', 'Nurse call pull cord in room 202 does not light the corridor lamp.',
         'URG', 'SR', '2003', 1),
        ('NORTH', '2212', 60, 'BIOMED', 'BIOMED', 'N', 'MEDSURG', 'N-IP-502', '4300', 'HOSP', '02', '201',
         'Biomedical Engineering', NULL, 'Field notice inspection of the pump door latch.',
         'SCHED', 'INSP', NULL, 0)
       ) AS v (site, workreqno, age, department, workgroup, status, area, equipment, costcenter, building, floor,
               room, requestor, phone, description, priority, worktype, assignto, printed);

-- The codes a work order inherits from its work type.
UPDATE workrequest w
   SET systemid = t.utilitycodeid, subsystemid = t.workclassid
  FROM worktype t
 WHERE t.worktypeid = w.worktype;

-- PM work orders are made by the PM generation for an instruction falling due.
UPDATE workrequest w
   SET pm = 1, systemgenerated = 1,
       instructionno = (SELECT i.instructionno FROM pminstruction i
                         WHERE i.majorlocid = w.majorlocid AND i.instructionno = v.instructionno),
       pmduedate = current_date + v.duein, esthours = v.esthours
  FROM (VALUES
        ('MAIN', 'P5116', 'INF-A', 5, 0.75),
        ('MAIN', 'P5117', 'AHU-Q', 10, 2.0),
        ('MAIN', 'P5118', 'GEN-M', -2, 1.5),
        ('MAIN', 'P5119', 'DEF-Q', -35, 0.5),
        ('MAIN', 'P5120', 'ELV-M', 15, 0.5),
        ('NORTH', 'P2208', 'GEN-M', 3, 1.5),
        ('NORTH', 'P2209', 'DEF-M', 7, 0.5),
        ('NORTH', 'P2210', 'FD-A', -44, 0.5)
       ) AS v (site, workreqno, instructionno, duein, esthours)
 WHERE w.majorlocid = v.site AND w.workreqno = v.workreqno;

-- Completed work: closed some days after the request.
UPDATE workrequest w
   SET completedate = date_trunc('minute', w.reqdatetime + v.hours * interval '1 hour')
  FROM (VALUES ('MAIN', '5109', 30), ('MAIN', '5110', 52), ('MAIN', 'P5119', 26),
               ('NORTH', '2205', 75), ('NORTH', 'P2210', 20)) AS v (site, workreqno, hours)
 WHERE w.majorlocid = v.site AND w.workreqno = v.workreqno;

UPDATE workrequest SET hidden = 1 WHERE (majorlocid, workreqno) IN (('MAIN', '5108'), ('NORTH', '2207'));

UPDATE workrequest
   SET vendorno = '301', ponumber = 'WAR-88120', email = 'j.mccarthy@stbrigid.example.org'
 WHERE majorlocid = 'MAIN' AND workreqno = '5111';

UPDATE workrequest
   SET capitalproj = 1, ponumber = 'PO-24-0871', estcompletedate = current_date + 14,
       esthours = 6, estlaborcost = 276.0000, estpartscost = 1840.0000,
       location = 'Trauma bay 2, wall opposite the sink'
 WHERE majorlocid = 'MAIN' AND workreqno = '5112';

UPDATE workrequest
   SET location = 'Pharmacy cold room, unit 2', email = 'pharmacy@stbrigid.example.org'
 WHERE majorlocid = 'MAIN' AND workreqno = '5113';

UPDATE workrequest
   SET location = 'Kitchen, dish room floor drain'
 WHERE majorlocid = 'MAIN' AND workreqno = '5121';

INSERT INTO workrequestcounter (majorlocid, lastnumber) VALUES ('MAIN', 5121), ('NORTH', 2212);

-- Work activity records, from each work order's codes and location, with the
-- technician's work. A record without a work date is one just started.
INSERT INTO event (majorlocid, requestdate, priorityid, minorlocid, costcenterid, equipmentid, worktypeid,
                   workreqno, physlocation, description, completedate, completetime, employeeid, failurecodeid,
                   workgroupid, workclassid, utilitycodeid, action, status, casiostring, buildingid, floorid,
                   roomid, comments, lastupdateuser, complete, timeonsite, chargeable, palmpilotid)
SELECT w.majorlocid, w.reqdatetime, w.priority, w.minorlocid, w.costcenterid, w.equipmentid, w.worktype,
       w.workreqno, w.location, w.description,
       date_trunc('minute', localtimestamp(0) - v.donehoursago * interval '1 hour'),
       v.minutes, v.employee, v.actioncode, w.workgroupid, w.subsystemid, w.systemid, v.action, v.status,
       v.casiostring, w.buildingid, w.floorid, w.roomid, v.comments, v.owner, v.complete,
       (date_trunc('minute', localtimestamp(0) - v.donehoursago * interval '1 hour'))::time(0),
       CASE WHEN w.worktype = 'WARR' THEN 0 ELSE 1 END, v.handheld
  FROM (VALUES
        ('MAIN', '5101', '1003', 20, 60, NULL, 'Occlusion sensor reads high with no set loaded; replacement sensor ordered.',
         'I', 0, 'demo', NULL, NULL, NULL),
        ('MAIN', '5102', '1002', 1, 45, 'REPL', 'Replaced the burnt duplex receptacle and reset breaker 14 on panel ER-2. Tested all outlets.',
         'V', 1, 'demo', NULL, NULL, NULL),
        ('MAIN', '5105', '1005', NULL, 0, NULL, NULL,
         'I', 1, 'demo', NULL, 'New Event Record created on ' || to_char(current_date, 'MM/DD/YYYY'), NULL),
        ('MAIN', '5106', '1001', 3, 150, 'REPL', 'Replaced both supply fan bearings and the belt; vibration now within limits.',
         'I', 1, 'pobrien', NULL, NULL, NULL),
        ('MAIN', 'P5118', '1002', 30, 75, 'INSP', 'Load test 35 min at 62 percent load; transfer and retransfer normal.',
         'I', 1, 'DBO', 'GEN-1 LOADTEST 35MIN OK', NULL, 'PV10A7745'),
        ('MAIN', '5113', '1001', 6, 40, 'ADJ', 'Door gasket was folded; refitted it and reset the alarm. Holding 4C after one hour.',
         'V', 1, 'demo', NULL, NULL, NULL),
        ('MAIN', '5111', '1007', 48, 20, 'VEND', 'Confirmed the motor error; pump sent to the manufacturer under warranty.',
         'I', 0, 'mdelgado', NULL, NULL, NULL),
        ('MAIN', 'P5116', '1003', 4, 45, 'CAL', 'Flow accuracy within 2 percent at both rates; alarms and electrical safety passed.',
         'V', 1, 'akowalski', NULL, NULL, NULL),
        ('NORTH', '2201', '2002', 22, 35, 'NPF', 'Ran two sets for an hour without an alarm; cleaned the air sensor.',
         'I', 1, 'ppatel', NULL, NULL, NULL),
        ('NORTH', '2204', '2001', 8, 50, 'REPL', 'Replaced the fan belt and aligned the sheaves.',
         'V', 1, 'demo', NULL, NULL, NULL),
        ('NORTH', '2202', '2004', 2, 90, 'REP', 'Mixing valve stuck closed; rebuilt it and flushed the loop.',
         'I', 1, 'thaugen', NULL, NULL, NULL),
        ('NORTH', 'P2208', '2003', 12, 60, 'INSP', 'Load test 30 min; fuel at three quarters.',
         'I', 1, 'DBO', 'N-GEN-1 LOADTEST 30MIN OK', NULL, 'PV20C3301')
       ) AS v (site, workreqno, employee, donehoursago, minutes, actioncode, action, status, complete, owner,
               casiostring, comments, handheld)
  JOIN workrequest w ON w.majorlocid = v.site AND w.workreqno = v.workreqno;

-- Parts taken on the records above, and some on the work order alone (the
-- filters fetched for a PM before it starts, the parts of finished work).
INSERT INTO partsused (partno, majorlocid, employeeid, workreqno, dateused, qty, qtycost, eventid, lastupdateuser)
SELECT p.partno, v.site, v.employee, v.workreqno, current_date - v.daysago, v.qty, p.cost * v.qty,
       (SELECT e.eventid FROM event e
         WHERE v.onrecord AND e.majorlocid = v.site AND e.workreqno = v.workreqno ORDER BY e.eventid LIMIT 1),
       'setup'
  FROM (VALUES
        ('MAIN', '5106', 'BRG-6203', '1001', 0, 2, true),
        ('MAIN', '5106', 'BLT-B55', '1001', 0, 1, true),
        ('MAIN', '5101', 'TUB-IVP-200', '1003', 1, 1, true),
        ('MAIN', 'P5116', 'BAT-AA', '1003', 0, 4, true),
        ('MAIN', 'P5117', 'FLT-2420-M8', '1001', 2, 8, false),
        ('MAIN', '5109', 'BAT-LI-DEFIB', '1003', 16, 1, false),
        ('MAIN', '5110', 'LMP-LED-T8', '1002', 31, 6, false),
        ('NORTH', '2204', 'BLT-A42', '2001', 0, 1, true),
        ('NORTH', '2201', 'TUB-IVP-200', '2002', 1, 2, true),
        ('NORTH', '2202', 'FUS-ABC2', '2004', 0, 2, true)
       ) AS v (site, workreqno, partno, employee, daysago, qty, onrecord)
  JOIN parts p ON p.majorlocid = v.site AND p.partno = v.partno;

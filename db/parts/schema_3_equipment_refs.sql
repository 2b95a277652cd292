-- Equipment names its manufacturer and vendor; their tables load with the
-- parts, after the equipment table.
ALTER TABLE equipment
    ADD FOREIGN KEY (mfgname) REFERENCES manufacturer (manufacturerno) ON UPDATE CASCADE,
    ADD FOREIGN KEY (vendorno) REFERENCES vendor (vendorno) ON UPDATE CASCADE;

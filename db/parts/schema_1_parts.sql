-- Parts inventory: the two address books (manufacturers, vendors), the part
-- master kept per site, the vendors linked to a part and the vendor receipts
-- of a part.

-- The address books are shared by every site. Their numbers are handed out by
-- the database when an entry is added (the screens send none), so each book
-- draws them from its own sequence; they stay texts because equipment and
-- parts store them as codes.
CREATE SEQUENCE manufacturer_no_seq;

CREATE TABLE manufacturer (
    manufacturerno citext PRIMARY KEY DEFAULT nextval('manufacturer_no_seq')::text,
    name citext NOT NULL CHECK (btrim(name) <> ''),
    addr1 text,
    addr2 text,
    city text,
    state text,
    zipcode text,
    phone1 text,
    phone2 text,
    fax1 text,
    fax2 text,
    lastname1 text,
    firstname1 text,
    lastname2 text,
    firstname2 text,
    comments text,
    active char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y', 'N')),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);

ALTER SEQUENCE manufacturer_no_seq OWNED BY manufacturer.manufacturerno;

-- The screens search by name with a trailing wildcard.
CREATE INDEX manufacturer_name_idx ON manufacturer (name);

CREATE SEQUENCE vendor_no_seq;

CREATE TABLE vendor (
    vendorno citext PRIMARY KEY DEFAULT nextval('vendor_no_seq')::text,
    name citext NOT NULL CHECK (btrim(name) <> ''),
    addr1 text,
    addr2 text,
    city text,
    state text,
    zipcode text,
    phone1 text,
    phone2 text,
    fax1 text,
    fax2 text,
    lastname1 text,
    firstname1 text,
    lastname2 text,
    firstname2 text,
    comments text,
    active char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y', 'N')),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext
);

ALTER SEQUENCE vendor_no_seq OWNED BY vendor.vendorno;

CREATE INDEX vendor_name_idx ON vendor (name);

-- One part number as one site keeps it. The same number at two sites is two
-- rows with their own stock, places and costs; sharing copies the descriptive
-- fields from site to site.
CREATE TABLE parts (
    majorlocid citext NOT NULL REFERENCES majorloc (majorlocid),
    partno citext NOT NULL CHECK (btrim(partno) <> ''),
    -- The work order screens take an empty description for an unknown part
    -- number, so a part without one could never be booked.
    description text NOT NULL CHECK (btrim(description) <> ''),
    -- The desktop holds both quantities as 16-bit numbers.
    qtyonhand integer NOT NULL DEFAULT 0 CHECK (qtyonhand BETWEEN -32768 AND 32767),
    location1 text,
    location2 text,
    location3 text,
    avgcost numeric(19, 4) NOT NULL DEFAULT 0,
    cost numeric(19, 4) NOT NULL DEFAULT 0,
    reorderqty integer NOT NULL DEFAULT 0 CHECK (reorderqty BETWEEN -32768 AND 32767),
    keyword text,
    manufacturerno citext REFERENCES manufacturer (manufacturerno),
    altpartno1 citext,
    altpartno2 citext,
    active char(1) NOT NULL DEFAULT 'Y' CHECK (active IN ('Y', 'N')),
    workgroupid citext REFERENCES workgroup (workgroupid),
    -- The default vendor; further vendors of the part are in partsvendor.
    vendorno citext REFERENCES vendor (vendorno),
    disposable integer NOT NULL DEFAULT 0 CHECK (disposable IN (0, 1)),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    PRIMARY KEY (majorlocid, partno)
);

-- The stock look-up and the share window find a part number at every site.
CREATE INDEX parts_partno_idx ON parts (partno);
CREATE INDEX parts_altpartno1_idx ON parts (altpartno1) WHERE altpartno1 IS NOT NULL;
CREATE INDEX parts_altpartno2_idx ON parts (altpartno2) WHERE altpartno2 IS NOT NULL;
CREATE INDEX parts_description_idx ON parts (majorlocid, description);
-- Deleting an address-book entry or a work group checks these references.
CREATE INDEX parts_manufacturerno_idx ON parts (manufacturerno) WHERE manufacturerno IS NOT NULL;
CREATE INDEX parts_vendorno_idx ON parts (vendorno) WHERE vendorno IS NOT NULL;
CREATE INDEX parts_workgroupid_idx ON parts (workgroupid) WHERE workgroupid IS NOT NULL;

-- The vendors a site buys a part from, besides its default vendor. A link
-- has no data of its own, so it goes with the part.
CREATE TABLE partsvendor (
    majorlocid citext NOT NULL,
    partno citext NOT NULL,
    vendorno citext NOT NULL REFERENCES vendor (vendorno),
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    PRIMARY KEY (majorlocid, partno, vendorno),
    FOREIGN KEY (majorlocid, partno) REFERENCES parts (majorlocid, partno) ON DELETE CASCADE ON UPDATE CASCADE
);

CREATE INDEX partsvendor_vendorno_idx ON partsvendor (vendorno);

-- Vendor receipts and stock adjustments of a part at a site. They are the
-- part's stock history, so a part that has receipts cannot be deleted.
CREATE TABLE partsord (
    -- The desktop reads the id as a 32-bit number.
    partsordid integer GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,
    majorlocid citext NOT NULL,
    partno citext NOT NULL,
    vendorpartno text,
    -- An adjustment need not come from a vendor.
    vendorid citext REFERENCES vendor (vendorno),
    receivedate date NOT NULL DEFAULT current_date,
    qtyreceived integer NOT NULL CHECK (qtyreceived BETWEEN -32768 AND 32767),
    qtycost numeric(19, 4) NOT NULL DEFAULT 0,
    adjustment integer NOT NULL DEFAULT 0 CHECK (adjustment IN (0, 1)),
    cancelled integer NOT NULL DEFAULT 0 CHECK (cancelled IN (0, 1)),
    ordernum text,
    lastupdatedate timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    lastupdateuser citext,
    FOREIGN KEY (majorlocid, partno) REFERENCES parts (majorlocid, partno) ON UPDATE CASCADE
);

CREATE INDEX partsord_part_idx ON partsord (majorlocid, partno, receivedate);
CREATE INDEX partsord_vendorid_idx ON partsord (vendorid) WHERE vendorid IS NOT NULL;

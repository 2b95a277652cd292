-- The service requests that the requesters' handhelds send up. The desktop
-- deletes a request from its table file only after the database took it,
-- and the handheld keeps what the desktop sends back; a program that dies
-- between the two, or a HotSync cut before the table went back, sends the
-- request again. Every request made a work request therefore leaves a
-- receipt, written in the same transaction as the work request: its
-- handheld's serial number (trimmed, '' for none), the handheld's id of the
-- row (trimmed) and a digest of its values. A request sent again is known by
-- its receipt and made no second work request.
CREATE TABLE qrtreceipt (
    deviceid   citext NOT NULL,
    id         citext NOT NULL CHECK (id <> ''),
    digest     text NOT NULL,
    receivedat timestamp(3) NOT NULL DEFAULT date_trunc('milliseconds', clock_timestamp()),
    receivedby citext NOT NULL DEFAULT session_user,
    PRIMARY KEY (deviceid, id)
);

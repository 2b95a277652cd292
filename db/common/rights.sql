-- Who may do what in a database that load.sh has built. Run once, as the
-- superuser, after every subsystem's schema and routines (and before the
-- seeds):
--
--   * every table, view and sequence of schema public, and every routine,
--     belongs to tandrel_owner, and PUBLIC has no rights on any of them;
--   * the logins (members of tandrel_user) reach the data only through the
--     routines: a routine that states nothing about its security becomes
--     SECURITY DEFINER with a fixed search path, and tandrel_user may
--     execute it;
--   * a routine that states its own security (SECURITY DEFINER, or a SET of
--     its own, as the invoker routines of the user administration do) keeps
--     it; tandrel_user may execute it too;
--   * the tr_ helpers stay as they were made (SQL helpers such as tr_matches
--     must stay invoker routines to be inlined) and only their owner may run
--     them, unless their file grants them to someone;
--   * only tandrel_user may connect to the database and make temporary
--     tables; the owner makes temporary tables inside the routines.
--
-- The extensions' own objects (citext) are left as the extensions made them.
DO $$
DECLARE
    obj record;
    kind text;
BEGIN
    -- Tables first: a sequence that belongs to a column follows its table.
    FOR obj IN
        SELECT c.oid::regclass AS name, c.relkind, c.relowner
          FROM pg_class c
          JOIN pg_namespace n ON n.oid = c.relnamespace
         WHERE n.nspname = 'public'
           AND c.relkind IN ('r', 'p', 'v', 'm', 'f', 'S')
           AND NOT EXISTS (SELECT 1 FROM pg_depend d
                            WHERE d.classid = 'pg_class'::regclass AND d.objid = c.oid AND d.deptype = 'e')
         ORDER BY c.relkind = 'S', c.oid
    LOOP
        kind := CASE obj.relkind WHEN 'S' THEN 'SEQUENCE' WHEN 'v' THEN 'VIEW' WHEN 'm' THEN 'MATERIALIZED VIEW'
                                 WHEN 'f' THEN 'FOREIGN TABLE' ELSE 'TABLE' END;
        IF NOT EXISTS (SELECT 1 FROM pg_class c WHERE c.oid = obj.name
                          AND c.relowner = 'tandrel_owner'::regrole) THEN
            EXECUTE format('ALTER %s %s OWNER TO tandrel_owner', kind, obj.name);
        END IF;
        EXECUTE format('REVOKE ALL ON %s %s FROM PUBLIC', CASE WHEN obj.relkind = 'S' THEN 'SEQUENCE' ELSE 'TABLE' END,
                       obj.name);
    END LOOP;

    FOR obj IN
        SELECT p.oid::regprocedure AS signature, p.proname, p.prokind, p.prosecdef, p.proconfig
          FROM pg_proc p
          JOIN pg_namespace n ON n.oid = p.pronamespace
         WHERE n.nspname = 'public'
           AND NOT EXISTS (SELECT 1 FROM pg_depend d
                            WHERE d.classid = 'pg_proc'::regclass AND d.objid = p.oid AND d.deptype = 'e')
         ORDER BY p.oid
    LOOP
        kind := CASE obj.prokind WHEN 'p' THEN 'PROCEDURE' WHEN 'f' THEN 'FUNCTION' ELSE 'ROUTINE' END;
        EXECUTE format('ALTER %s %s OWNER TO tandrel_owner', kind, obj.signature);
        EXECUTE format('REVOKE ALL ON %s %s FROM PUBLIC', kind, obj.signature);
        CONTINUE WHEN obj.proname LIKE 'tr\_%';
        IF obj.prokind IN ('f', 'p') AND NOT obj.prosecdef AND obj.proconfig IS NULL THEN
            EXECUTE format('ALTER %s %s SECURITY DEFINER SET search_path = public, pg_temp', kind, obj.signature);
        END IF;
        EXECUTE format('GRANT EXECUTE ON %s %s TO tandrel_user', kind, obj.signature);
    END LOOP;

    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT, TEMPORARY ON DATABASE %I TO tandrel_user', current_database());
    EXECUTE format('GRANT TEMPORARY ON DATABASE %I TO tandrel_owner', current_database());
END $$;

-- The logon's own check of the application password: the salted hash kept
-- with the caller's user row, and only the caller's (the session names the
-- caller). The caller has just proved the password to the server, so the
-- hash tells it nothing new; nobody else's is ever handed out.
CREATE FUNCTION retappuserpasswordhash()
RETURNS TABLE (r_passwordhash text)
LANGUAGE sql STABLE AS $$
    SELECT u.passwordhash FROM appuser u
     WHERE u.loginname = session_user::text::citext AND lower(u.loginname::text) = session_user::text
$$;

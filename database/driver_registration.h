// The ODBC driver registration this process uses: a copy of the system's own with every
// driver's communication and debug logs switched off. psqlODBC reads its logging
// switches from the registration only (a connect string cannot turn them off), and its
// logs would put patient data and the password in files.
#pragma once

// Makes the registration and points the driver manager at it (ODBCSYSINI), once per
// process and before the first ODBC call. The source is the registration the driver
// manager would read ($ODBCSYSINI, else /etc; $ODBCINSTINI, else odbcinst.ini); the copy
// goes to a folder of the user's only (in the runtime directory's "tolvane-odbc", else
// /tmp/tolvane-odbc-UID); a copy an earlier start made of the same text is used as it
// is, unwritten. 1 in use (also on later calls); 0 after a message box when it cannot be
// made, and nothing may connect then.
int DoUseOwnDriverRegistration();

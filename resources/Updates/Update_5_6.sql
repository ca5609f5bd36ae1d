// Upgrade of a Freatica database from version 5 to 6, in the update-script format: a statement ends at
// a line "<COMMIT>" or "<EXECUTE>", its lines are joined with single spaces, "//" starts a comment.
//
// The authorisation dates of the substances get typed columns beside the text columns of the older
// versions, filled from the texts that are valid dates (dd-mm-yyyy, dd.mm.yyyy or yyyy-mm-dd). Any other
// text leaves the typed date empty. The texts stay as they are.
ALTER TABLE STOF ADD TOELATINGBEGINDATUM2 Timestamp
<EXECUTE>
ALTER TABLE STOF ADD TOELATINGEINDDATUM2 Timestamp
<EXECUTE>
ALTER TABLE STOF ALTER TOELATINGBEGINDATUM2 POSITION 8
<EXECUTE>
ALTER TABLE STOF ALTER TOELATINGEINDDATUM2 POSITION 9
<EXECUTE>
EXECUTE BLOCK AS
  DECLARE ID BIGINT;
  DECLARE TEKST VARCHAR(20);
BEGIN
  FOR SELECT STOFID, TRIM(TOELATINGBEGINDATUM) FROM STOF WHERE TOELATINGBEGINDATUM IS NOT NULL
    INTO :ID, :TEKST DO
  BEGIN
    IF (TEKST SIMILAR TO '[0-9]{1,2}[-.][0-9]{1,2}[-.][0-9]{4}') THEN
      TEKST = REPLACE(TEKST, '-', '.');
    IF (TEKST SIMILAR TO '[0-9]{1,2}[.][0-9]{1,2}[.][0-9]{4}' OR TEKST SIMILAR TO '[0-9]{4}[-][0-9]{1,2}[-][0-9]{1,2}') THEN
    BEGIN
      UPDATE STOF SET TOELATINGBEGINDATUM2=CAST(:TEKST AS TIMESTAMP) WHERE STOFID=:ID;
      WHEN ANY DO BEGIN END
    END
  END
END
<COMMIT>
EXECUTE BLOCK AS
  DECLARE ID BIGINT;
  DECLARE TEKST VARCHAR(20);
BEGIN
  FOR SELECT STOFID, TRIM(TOELATINGEINDDATUM) FROM STOF WHERE TOELATINGEINDDATUM IS NOT NULL
    INTO :ID, :TEKST DO
  BEGIN
    IF (TEKST SIMILAR TO '[0-9]{1,2}[-.][0-9]{1,2}[-.][0-9]{4}') THEN
      TEKST = REPLACE(TEKST, '-', '.');
    IF (TEKST SIMILAR TO '[0-9]{1,2}[.][0-9]{1,2}[.][0-9]{4}' OR TEKST SIMILAR TO '[0-9]{4}[-][0-9]{1,2}[-][0-9]{1,2}') THEN
    BEGIN
      UPDATE STOF SET TOELATINGEINDDATUM2=CAST(:TEKST AS TIMESTAMP) WHERE STOFID=:ID;
      WHEN ANY DO BEGIN END
    END
  END
END
<COMMIT>

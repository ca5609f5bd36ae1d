// Corrections run after the reference tables (reference/*.csv) are loaded, in the update-script
// format. A file upgraded from an older version receives the same corrections from its upgrade
// steps, so a new template and an upgraded file hold the same reference content.

// Relations of dichlobenil that the older files lacked; their IDs are kept free in the reference data.
INSERT INTO STOFRELATIE (STOFRELATIEID, STOFIDIN, STOFIDOUT, STOFRELATIETYPECODE) VALUES (102, 563, 258, 'M')
<COMMIT>
INSERT INTO STOFRELATIE (STOFRELATIEID, STOFIDIN, STOFIDOUT, STOFRELATIETYPECODE) VALUES (103, 563, 738, 'M')
<COMMIT>

// Names of substances.
UPDATE STOF SET NAAMNL='ethyl-N-acetyl-N-butyl-beta-alaninaat' WHERE STOFID=328
<COMMIT>
UPDATE STOF SET NAAMUK='alpha-naphthaleneacetic acid' WHERE STOFID=22
<COMMIT>
UPDATE STOF SET NAAMUK='beta-endosulfan' WHERE STOFID=116
<COMMIT>

// Product group descriptions.
UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK=OMSCHRIJVINGNL WHERE PRODUCTGROEPCODE IN ('F', 'H', 'I')
<COMMIT>
UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Soil desinfection' WHERE PRODUCTGROEPCODE ='G'
<COMMIT>
UPDATE PRODUCTGROEP SET OMSCHRIJVINGUK='Other' WHERE PRODUCTGROEPCODE ='O'
<COMMIT>

// Remarks of related substances.
UPDATE STOF SET OPMERKINGNL='' WHERE STOFID=167
<COMMIT>
UPDATE STOF SET OPMERKINGNL='zie ook benalaxyl' WHERE STOFID=112
<COMMIT>
UPDATE STOF SET OPMERKINGNL='zie ook benalaxyl-M' WHERE STOFID=111
<COMMIT>
UPDATE STOF SET OPMERKINGNL='zie ook carfentrazone' WHERE STOFID=170
<COMMIT>
UPDATE STOF SET OPMERKINGUK='see also fenchlorazole' WHERE STOFID=342
<COMMIT>
UPDATE STOF SET OPMERKINGUK='see also glufosinate' WHERE STOFID=420
<COMMIT>

// Dichlobenil is both a plant-protection product and a biocide, so it has no single product group.
UPDATE STOF SET PRODUCTGROEPCODE=null, TOELATINGBEGINDATUM2='30.12.1980',
TOELATINGEINDDATUM2='13.04.2008', TOELATINGGEWASBESCHERMING='Y', TOELATINGBIOCIDE='Y'
WHERE STOFID=563
<COMMIT>
UPDATE STOF SET TOELATINGEINDDATUM2='01.09.1994' WHERE STOFID=258
<COMMIT>

// Network names.
UPDATE MEETNET SET NAAM='Bronnenmeetnet (Zuid-Limburg)' WHERE MEETNETID=3
<COMMIT>
